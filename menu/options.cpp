#include "menu/menu_run.h"

namespace {

constexpr const char* menu_lines[6] = {
    " ** A.  Introduction\n\n",     " ** B.  Test Mode\n\n",
    " ** C.  Explanation Mode\n\n", " ** D.  Tutorial Mode\n\n",
    " ** E.  Score & Analysis\n\n", " ** F.  Enter Name \\ Clear Score File\n\n",
};

constexpr const char* program_names[6] = {
    "intro.exe", "zl2_m.exe", "zl2_mx.exe", "zl2_mt.exe", "zol_ms.exe", "zm_set.exe",
};

constexpr const char* status_texts[9] = {
    "No options in progress",  "Test Mode in progress",     " ", " ",
    "Test Mode completed",     "Tutorial Mode in progress", " ", " ",
    "Tutorial Mode completed",
};

constexpr OptionSet fresh_options{"abdf", 4, {0, 1, 3, 5}};
constexpr OptionSet test_under_way{"abf", 3, {0, 1, 5}};
constexpr OptionSet mode_completed{"acef", 4, {0, 2, 4, 5}};
constexpr OptionSet tutorial_under_way{"adf", 3, {0, 3, 5}};
constexpr OptionSet start_again_only{"af", 2, {0, 5}};

}  // namespace

const OptionSet& option_set_for(int mode_status) {
    switch (mode_status) {
        case 0:
            return fresh_options;
        case 1:
            return test_under_way;
        case 4:
        case 8:
            return mode_completed;
        case 5:
            return tutorial_under_way;
        default:
            return start_again_only;
    }
}

const char* status_text(int mode_status) {
    return mode_status >= 0 && mode_status <= 8 ? status_texts[mode_status] : "";
}

const char* menu_line(int entry) {
    return menu_lines[entry];
}

const char* program_name(int entry) {
    return program_names[entry];
}
