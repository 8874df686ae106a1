// The terminal backend's pictures: the 320 x 200 screen as symbols or as pixels.
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/terminal.h"

namespace vpc {

// The picture as large as whole multiples of its pixels fit the 80 x 25 cells, so it stays crisp.
int TerminalBackend::picture_scale() const {
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_xpixel == 0 || size.ws_col == 0) {
        return 1;
    }
    const int cell_width = size.ws_xpixel / size.ws_col;
    const int cell_height = size.ws_ypixel / std::max<int>(size.ws_row, 1);
    return std::max(1, std::min(80 * cell_width / 320, 25 * cell_height / 200));
}

void TerminalBackend::draw_picture(const Machine& machine) {
    std::vector<std::uint8_t> snapshot(machine.cga_buffer(), machine.cga_buffer() + 0x4000);
    snapshot.insert(snapshot.end(), machine.graphics_text.begin(), machine.graphics_text.end());
    snapshot.push_back(static_cast<std::uint8_t>(machine.background));
    if (!full_redraw_ && snapshot == shown_picture_) {
        return;
    }
    shown_picture_ = std::move(snapshot);
    show_cursor(false);
    cursor_row_ = -1;
    if (way_ == GraphicsWay::symbols) {
        const auto cells = mode4_symbols(machine);
        for (int row = 0; row < 25 && row < LINES; ++row) {
            for (int column = 0; column < 80 && column < COLS; ++column) {
                const SymbolCell& cell = cells[static_cast<std::size_t>(row * 80 + column)];
                draw_glyph(row, column, cell.glyph, cell.foreground, cell.background);
            }
        }
        refresh();
        return;
    }
    // Pixels go to the terminal beside curses, over a screen curses has just blanked.
    erase();
    refresh();
    const int scale = picture_scale();
    const auto indices = mode4_indices(machine, scale);
    const auto colours = mode4_pc_colours(machine.background);
    const std::string image = way_ == GraphicsWay::kitty
                                  ? kitty_image(indices, 320 * scale, 200 * scale, colours)
                                  : sixel_image(indices, 320 * scale, 200 * scale, colours);
    std::fputs("\x1b[H", stdout);
    std::fwrite(image.data(), 1, image.size(), stdout);
    std::fflush(stdout);
}

}  // namespace vpc
