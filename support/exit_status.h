// The exit statuses the programs end with; the launcher and the menu read them.
#pragma once

namespace zol::inline support {

// Every normal end: Esc, the last question, a hang-up.
constexpr int exit_normal = -99;
// Esc on the menu's title screen: the student leaves the suite before it starts.
constexpr int exit_left_at_title = -88;
// A fatal error (error_exit) or a program the menu could not start.
constexpr int exit_fatal_error = 99;
// Started alone in a folder where a suite session is running, or whose lock file is no plain
// file: nothing was read or written.
constexpr int exit_folder_in_use = 4;

}  // namespace zol::inline support
