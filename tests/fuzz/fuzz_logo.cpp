#include <array>

#include "formats/logo.h"
#include "menu/menu_run.h"
#include "tests/fuzz/fuzz_machine.h"

namespace zol {}  // namespace zol

using namespace zol;
using namespace zol::menu;

// The menu's logo: any file, of any length, shown for its five seconds on the headless clock.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    on_machine(plain_windows, [data, size] {
        std::array<std::uint8_t, logo_bytes> picture{};
        logo_from_bytes(input_bytes(data, size), picture.data());
        show_logo_picture(picture.data());
    });
    return 0;
}
