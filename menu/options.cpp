/*
 * Decides which menu entries a mode status offers, and holds each entry's text and program. The
 * status picks one of five constant sets, which the menu draws, selects from and checks again
 * before a start.
 */
#include "menu/menu_run.h"

namespace zol::menu {

namespace {

// Indexed by MenuEntry, as is the program table below, so both must keep the enum's order.
constexpr const char* menu_lines[menu_entry_count] = {
    " ** A.  Introduction\n\n",     " ** B.  Test Mode\n\n",
    " ** C.  Explanation Mode\n\n", " ** D.  Tutorial Mode\n\n",
    " ** E.  Score & Analysis\n\n", " ** F.  Enter Name \\ Clear Score File\n\n",
};

constexpr const char* program_names[menu_entry_count] = {
    "intro.exe", "zl2_m.exe", "zl2_mx.exe", "zl2_mt.exe", "zol_ms.exe", "zm_set.exe",
};

// Letters and entries run in parallel: in "abdf" the letter d is at index 2, and entries[2] is
// entry_tutorial. A change to one needs the same change to the other and to the count.
constexpr OptionSet fresh_options{
    "abdf", 4, {entry_introduction, entry_test, entry_tutorial, entry_name}};
constexpr OptionSet test_under_way{"abf", 3, {entry_introduction, entry_test, entry_name}};
constexpr OptionSet mode_completed{
    "acef", 4, {entry_introduction, entry_explanation, entry_analysis, entry_name}};
constexpr OptionSet tutorial_under_way{"adf", 3, {entry_introduction, entry_tutorial, entry_name}};
constexpr OptionSet start_again_only{"af", 2, {entry_introduction, entry_name}};

}  // namespace

const OptionSet& option_set_for(int mode_status) {
    switch (static_cast<ModeStatus>(mode_status)) {
        case ModeStatus::fresh:
            return fresh_options;
        case ModeStatus::test_in_progress:
            return test_under_way;
        case ModeStatus::test_completed:
        case ModeStatus::tutorial_completed:
            return mode_completed;
        case ModeStatus::tutorial_in_progress:
            return tutorial_under_way;
        // A status such as 2 or 3, which has no enumerator, ends here.
        default:
            return start_again_only;
    }
}

bool offers(const OptionSet& options, int entry) {
    for (int k = 0; k < options.count; ++k) {
        if (options.entries[k] == entry) {
            return true;
        }
    }
    return false;
}

const char* menu_line(int entry) {
    return menu_lines[entry];
}

const char* program_name(int entry) {
    return program_names[entry];
}

}  // namespace zol::menu
