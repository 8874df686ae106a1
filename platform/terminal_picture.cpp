// The terminal backend's pictures: the probe for what the terminal can show, and the 320 x 200
// screen as pixels or as cells.
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kitty_encoder.h"
#include "platform/sixel_encoder.h"
#include "platform/terminal.h"
#include "platform/terminal_parts.h"

namespace vpc {

using terminal_parts::pair_for;

namespace {

constexpr int picture_rows = 25;
constexpr int picture_columns = 80;

}  // namespace

bool TerminalBackend::graphics_available() {
    if (!probed_) {
        probed_ = true;
        const char* forced = std::getenv("ZOL_GRAPHICS");
        const char* term = std::getenv("TERM");
        traits_.colour = colour_;
        traits_.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        traits_.console = term != nullptr && std::strncmp(term, "linux", 5) == 0;
        // Only a colour terminal is asked: pixels are never sent to a monochrome one.
        const bool ask =
            colour_ && (forced == nullptr || *forced == '\0' || std::strcmp(forced, "sixel") == 0 ||
                        std::strcmp(forced, "kitty") == 0);
        if (ask) {
            replies_ = probe_terminal(STDIN_FILENO, STDOUT_FILENO, !traits_.console, probe_wait_ms);
            for (std::uint16_t k : decoder_.feed(replies_.rest))
                early_keys_.push_back(k);
            replies_.rest.clear();
        }
        way_ = choose_graphics_way(forced, traits_, replies_);
    }
    return way_ != GraphicsWay::none;
}

// A cell of the picture; on a monochrome terminal only its glyph.
void TerminalBackend::draw_glyph(int row, int column, char32_t glyph, int foreground,
                                 int background) {
    wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
    attr_t attrs = A_NORMAL;
    short pair = 0;
    if (colour_) {
        if (!sixteen_colours_ && (foreground & 8) != 0)
            attrs |= A_BOLD;
        pair = pair_for(sixteen_colours_, foreground, background & 7);
    }
    cchar_t cell;
    setcchar(&cell, text, attrs, pair, nullptr);
    mvadd_wch(row, column, &cell);
}

// Where the pixels go, from the cell size the terminal reports for its window or, failing that,
// answered to the probe.
PicturePlacement TerminalBackend::picture_placement() const {
    // Kitty keeps the cursor where it is (C=1); after sixels it goes below the image.
    const LastRow last_row = way_ == GraphicsWay::sixel ? LastRow::kept_clear : LastRow::free;
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0 &&
        size.ws_col > 0 && size.ws_row > 0) {
        return place_picture(size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row, last_row);
    }
    return place_picture(replies_.cell_width, replies_.cell_height, last_row);
}

void TerminalBackend::draw_picture_cells(const Machine& machine, CellPattern pattern) {
    const auto cells = mode4_cells(machine, pattern);
    for (int row = 0; row < picture_rows && row < LINES; ++row) {
        for (int column = 0; column < picture_columns && column < COLS; ++column) {
            const SymbolCell& cell =
                cells[static_cast<std::size_t>(row * picture_columns + column)];
            draw_glyph(row, column, cell.glyph, cell.foreground, cell.background);
        }
    }
    refresh();
}

// The cells around the pixels in the picture's background colour, as the cell views have them.
void TerminalBackend::fill_picture_background(int background) {
    const int colour = mode4_pc_colours(background)[0];
    for (int row = 0; row < picture_rows && row < LINES; ++row) {
        for (int column = 0; column < picture_columns && column < COLS; ++column)
            draw_glyph(row, column, U' ', 7, colour);
    }
    refresh();
}

void TerminalBackend::send_picture_pixels(const Machine& machine) {
    const PicturePlacement placement = picture_placement();
    const auto indices = mode4_indices(machine, placement);
    const auto colours = mode4_pc_colours(machine.background);
    const std::string image =
        way_ == GraphicsWay::kitty
            ? kitty_image(indices, placement.width(), placement.height(), colours)
            : sixel_image(indices, placement.width(), placement.height(), colours);
    // Pixels go to the terminal beside curses, over cells curses has just filled.
    fill_picture_background(machine.background);
    std::printf("\x1b[%d;%dH", placement.row + 1, placement.column + 1);
    std::fwrite(image.data(), 1, image.size(), stdout);
    std::fflush(stdout);
}

void TerminalBackend::draw_picture(const Machine& machine) {
    std::vector<std::uint8_t> snapshot(machine.cga_buffer(), machine.cga_buffer() + 0x4000);
    snapshot.insert(snapshot.end(), machine.graphics_text.begin(), machine.graphics_text.end());
    snapshot.push_back(static_cast<std::uint8_t>(machine.background));
    for (const PictureLabel& label : machine.picture_labels) {
        snapshot.insert(snapshot.end(), label.text.begin(), label.text.end());
        snapshot.push_back(0);
    }
    if (!full_redraw_ && snapshot == shown_picture_) {
        return;
    }
    shown_picture_ = std::move(snapshot);
    show_cursor(false);
    cursor_row_ = -1;
    if (way_ == GraphicsWay::sixel || way_ == GraphicsWay::kitty) {
        send_picture_pixels(machine);
    } else {
        draw_picture_cells(machine, cell_pattern(way_));
    }
}

}  // namespace vpc
