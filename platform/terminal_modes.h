// Terminal capabilities that curses would use against the suite's design, switched off.
#pragma once

namespace vpc {

// Goes back to the terminal's normal screen and keeps curses from ever switching to the
// alternate one (at start, after a child program, at the end), so that what a program shows
// last stays readable after it has ended.
void leave_alternate_screen();

}  // namespace vpc
