/*
 * Shows the title screen in the frame window and waits for the space bar or Escape. The text is
 * drawn from a table of positions, then the prompt is added and the wait begins. After the space
 * bar the frame is closed, and the menu opens it again with its own title.
 */
#include "menu/menu_run.h"
#include "platform/vpc.h"
#include "shared/program_start.h"
#include "support/attributes.h"
#include "support/exit_status.h"
#include "support/key_wait.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::menu {

namespace {

struct TitleLine {
    int row;
    int column;
    int attribute;
    const char* text;
};

// Publisher, title, subtitle, ownership, rights, the producer credit and the reproduction notice.
constexpr TitleLine title_lines[9] = {
    {5, 36, attr::light_green, "ZOLWORKS"},
    {7, 29, attr::normal, "*****  ZOL MATH  *****"},
    {9, 16, attr::normal, "Practice for the College-Entrance Mathematics Test"},
    {11, 29, attr::light_green, "Property of Zolworks Press"},
    {13, 27, attr::cyan, "All Rights Reserved Worldwide"},
    {15, 13, attr::cyan, "Produced by the Zolworks courseware studio: questions, hints,"},
    {16, 13, attr::cyan, "solutions and figures written by its own mathematics teachers."},
    {18, 13, attr::cyan, "No part of this program or of its questions may be copied,"},
    {19, 13, attr::cyan, "sold or lent without the written permission of Zolworks Press."},
};

}  // namespace

// Writes into the frame window, so the frame must be open already. The prompt goes one row below
// the one given: 21 puts it on row 22.
void wait_for_start(int row) {
    window_xy(frame_window, row + 1, 0);
    window_puts(frame_window, " <SPACE BAR> START            \n", attr::normal);
    // Only the low byte of the key is compared with Escape; a space bar press falls through and
    // returns to the caller.
    if ((wait_for_key(0, "\x1b ") & 0xFF) == ch::escape) {
        vpc::terminate(exit_left_at_title);
    }
}

void title_screen() {
    open_frame("", false);
    show_window(frame_window);
    clear_window(frame_window);
    for (const TitleLine& line : title_lines) {
        window_xy(frame_window, line.row, line.column);
        window_puts(frame_window, line.text, line.attribute);
    }
    wait_for_start(21);
    close_window(frame_window, 1);
}

}  // namespace zol::menu
