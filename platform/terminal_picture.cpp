// The terminal backend's pictures: the probe for what the terminal can show, and the 320 x 200
// screen as pixels or as cells.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kitty_encoder.h"
#include "platform/sixel_encoder.h"
#include "platform/terminal.h"

namespace vpc {

namespace {

// A picture cell as a screen cell; on a monochrome terminal only its glyph counts. A blank
// shows no foreground, so it takes the usual one, as the cleared screen has it.
ScreenCell screen_cell(char32_t glyph, int foreground, int background, bool colour) {
    constexpr int usual_foreground = 7;
    if (glyph == U' ') {
        foreground = usual_foreground;
    }
    const int attribute = colour ? (foreground & 0x0F) | (background & 0x07) << 4 : 0x07;
    return {glyph, static_cast<std::uint8_t>(attribute)};
}

}  // namespace

bool TerminalBackend::graphics_available() {
    if (!probed_) {
        probed_ = true;
        const char* forced = std::getenv("ZOL_GRAPHICS");
        forced_way_ = forced != nullptr ? forced : "";
        const char* term = std::getenv("TERM");
        traits_.colour = colour_;
        traits_.utf8 = utf8_;
        traits_.console = term != nullptr && std::strncmp(term, "linux", 5) == 0;
        // Only a colour terminal is asked: pixels are never sent to a monochrome one. A way
        // that needs no answer is not asked about; an unknown one counts as none given.
        const bool answer_needless =
            forced_way_ == "symbols" || forced_way_ == "blocks" || forced_way_ == "none";
        const bool ask = colour_ && !answer_needless;
        if (ask) {
            probe_.start(STDOUT_FILENO, !traits_.console, probe_wait_ms);
        }
        way_ = choose_graphics_way(forced_way_.c_str(), traits_, replies_);
        // Without a reply the way can only get better; a terminal that would show nothing may
        // still answer that it has pixels, so then the answer is waited for.
        if (way_ == GraphicsWay::none) {
            settle_probe();
        }
    }
    return way_ != GraphicsWay::none;
}

void TerminalBackend::take_probe_replies() {
    replies_ = probe_.finish();
    for (std::uint16_t k : decoder_.feed(replies_.rest))
        early_keys_.push_back(k);
    replies_.rest.clear();
    way_ = choose_graphics_way(forced_way_.c_str(), traits_, replies_);
}

void TerminalBackend::settle_probe() {
    if (probe_.active()) {
        probe_.wait(STDIN_FILENO);
        take_probe_replies();
    }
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
    Screen screen;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        screen[i] = screen_cell(cells[i].glyph, cells[i].foreground, cells[i].background, colour_);
    }
    send(writer_->update(screen, CursorShape::hidden, 0, 0));
}

// The pixels over cells in the picture's background colour, as the cell views have them.
void TerminalBackend::send_picture_pixels(const Machine& machine) {
    const PicturePlacement placement = picture_placement();
    const auto indices = mode4_indices(machine, placement);
    const auto colours = mode4_pc_colours(machine.background);
    const std::string image =
        way_ == GraphicsWay::kitty
            ? kitty_image(indices, placement.width(), placement.height(), colours)
            : sixel_image(indices, placement.width(), placement.height(), colours);
    Screen background;
    background.fill(screen_cell(U' ', 7, colours[0], colour_));
    std::string out = writer_->update(background, CursorShape::hidden, 0, 0);
    out += fill_capability(writer_->strings().cup, placement.row, placement.column);
    out += image;
    send(out);
    // The terminal's cursor is wherever the image left it.
    writer_->forget_cursor();
}

void TerminalBackend::draw_picture(const Machine& machine) {
    settle_probe();
    std::vector<std::uint8_t> snapshot(machine.cga_buffer(),
                                       machine.cga_buffer() + colour_page_size);
    snapshot.insert(snapshot.end(), machine.graphics_text.begin(), machine.graphics_text.end());
    snapshot.push_back(static_cast<std::uint8_t>(machine.background));
    for (const PictureLabel& label : machine.picture_labels) {
        snapshot.insert(snapshot.end(), label.text.begin(), label.text.end());
        snapshot.push_back(0);
    }
    if (snapshot == shown_picture_) {
        return;
    }
    shown_picture_ = std::move(snapshot);
    if (way_ == GraphicsWay::sixel || way_ == GraphicsWay::kitty) {
        send_picture_pixels(machine);
    } else {
        draw_picture_cells(machine, cell_pattern(way_));
    }
}

}  // namespace vpc
