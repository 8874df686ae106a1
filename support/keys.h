// The PC key codes the programs compare with: scan code in the high byte, character code in the
// low byte (0 for an extended key).
#pragma once

#include "platform/keys.h"

namespace zol::inline support {

namespace key = vpc::key;

}  // namespace zol::inline support
