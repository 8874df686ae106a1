// The name entry program: explains that it clears the score file, asks No or Yes, takes the
// student's name and writes a fresh score file.
#pragma once

#include "support/window_slots.h"

namespace zol::setup {

// What the program keeps while it runs: the name as typed and the line that will be written.
struct SetupRun {
    char typed_name[24] = {};
    int typed_count = 0;
    char name_to_write[24] = {};
};

// The whole program; every end is exit status -99 (or 99 after a fatal error). The run is its
// own, passed down to each routine.
void setup_main();
// The first-use form the launcher starts when there is no score file yet: no clear question,
// the name field at once; Esc leaves without a file.
void setup_first_use_main();
// The launcher's setting of the timed test's minutes for a fresh score file (extra time).
constexpr const char* test_minutes_variable = "ZOL_TEST_MINUTES";
// The argument that asks for the first-use form.
constexpr const char* first_use_argument = "first-use";
// The environment variable whose name (UTF-8) the first-use form's field starts with.
constexpr const char* given_name_variable = "ZOL_STUDENT_NAME";

// The No/Yes selector on window 0 row 21: 0 No, 1 Yes.
int select_no_yes();

// Reads the name into the field (window 1). True when a name was completed, by Enter or by the
// 22nd character; false for Enter on an empty field. Escape ends the program.
bool read_student_name(SetupRun& run);

}  // namespace zol::setup
