/*
 * Writes a record's lines through the window library onto the headless screen and reads the
 * characters back from screen memory. Rendering the same lines in a roomy box and in a program's
 * own box gives two sets of rows, whose comparison finds the first row the smaller window loses.
 * Each rendering restarts the shared screen and window library, so windows set up earlier do not
 * outlast a call.
 */
#include "tools/check_content/window_render.h"

#include "support/screen.h"
#include "support/windows.h"

namespace zol {

namespace {

constexpr int render_window = 1;
// The whole screen but its last row and column: 23 rows of 78 columns, room for any record.
constexpr TextWindowBox roomy_box{0, 0, 24, 79};

}  // namespace

std::vector<std::string> rendered_rows(const BankLine* buffer, int first, int count,
                                       const TextWindowBox& box) {
    reset_window_library(question_windows);
    start_screen(false);
    make_window(render_window, "", box.top, box.left, box.bottom, box.right, 0);
    show_window(render_window);
    window_xy(render_window, 0, 0);
    for (int k = first; k < first + count; ++k) {
        window_puts(render_window, bank_line(buffer, k), 3);
    }
    std::vector<std::string> rows;
    // The box's own edge rows and columns are skipped: top 0 and bottom 24 give rows 1 to 23.
    for (int r = box.top + 1; r < box.bottom; ++r) {
        std::string row;
        for (int c = box.left + 1; c < box.right; ++c) {
            const char cell =
                static_cast<char>(screen_base[r * bytes_per_row + c * bytes_per_cell]);
            row += cell == '\0' ? ' ' : cell;
        }
        rows.push_back(row);
    }
    reset_window_library(question_windows);
    return rows;
}

std::vector<std::string> intended_rows(const BankLine* buffer, int first, int count) {
    std::vector<std::string> rows = rendered_rows(buffer, first, count, roomy_box);
    // One row a line: the rows under the last line are blank.
    rows.resize(static_cast<std::size_t>(count));
    return rows;
}

int first_lost_row(const std::vector<std::string>& intended,
                   const std::vector<std::string>& shown) {
    for (std::size_t r = 0; r < intended.size(); ++r) {
        const std::string& want = intended[r];
        const std::size_t width = r < shown.size() ? shown[r].size() : 0;
        // Only non-blank text past the window's width counts as lost: with 38 columns shown, a
        // character at index 38 is lost, trailing blanks are not.
        const bool beyond = want.find_first_not_of(' ', width) != std::string::npos;
        // A row below the window's last counts as lost even when blank.
        if (beyond || r >= shown.size() || shown[r] != want.substr(0, width)) {
            return static_cast<int>(r);
        }
    }
    return -1;
}

}  // namespace zol
