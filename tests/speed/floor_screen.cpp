// The floor for start-up: a bare ncurses program that draws one coloured 80 x 25 screen (a
// framed window of text in two colours) and waits for a key, as a program can do no faster.
#include <curses.h>

namespace zol {}  // namespace zol

using namespace zol;

int main() {
    initscr();
    raw();
    noecho();
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLUE);
    init_pair(2, COLOR_CYAN, COLOR_BLACK);
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const bool frame = row == 0 || row == 24 || column == 0 || column == 79;
            attrset(COLOR_PAIR(frame ? 1 : 2));
            mvaddch(row, column, frame ? '#' : static_cast<chtype>('a' + (row + column) % 26));
        }
    }
    refresh();
    getch();
    endwin();
    return 0;
}
