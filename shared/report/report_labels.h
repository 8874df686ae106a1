// The words the reports name things with: the topic and group rows of Score & Analysis and the
// mode status as the menu says it.
#pragma once

#include <string>

namespace zol::inline report {

// 43 characters each with a leading blank, as the report's rows show them; index 0 is never
// shown.
extern const char* const group_labels[4];
extern const char* const topic_labels[7];

// A label without the blanks that pad it to the report's column.
std::string trimmed_label(const char* label);

// The menu's STATUS line for a mode status (0-8); empty for any other value.
const char* status_text(int mode_status);

}  // namespace zol::inline report
