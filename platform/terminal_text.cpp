// The terminal backend's text screen: video memory as cells for the screen writer, the PC's
// cursor, and the notice shown while the window is too small for the screen.
#include <string>

#include "platform/cp437.h"
#include "platform/terminal.h"

namespace vpc {

namespace {

// The BIOS cursor covers scan lines start to end of the cell; one that covers fewer than this
// many is a line under the character, more a block.
constexpr int thickest_underline = 3;

CursorShape cursor_shape(const Machine& machine) {
    if (!machine.cursor_shown() || machine.cursor_row < 0 || machine.cursor_row >= screen_rows ||
        machine.cursor_column < 0 || machine.cursor_column >= screen_columns) {
        return CursorShape::hidden;
    }
    return machine.cursor_end - machine.cursor_start < thickest_underline ? CursorShape::underline
                                                                          : CursorShape::block;
}

}  // namespace

void TerminalBackend::draw_text_screen(const Machine& machine) {
    const std::uint8_t* page = machine.text_page();
    Screen screen;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        screen[i].glyph = cp437_to_unicode(page[i * 2]);
        screen[i].attribute = page[i * 2 + 1];
    }
    send(writer_->update(screen, cursor_shape(machine), machine.cursor_row, machine.cursor_column));
}

// Said once for each size the window takes while it is too small; the screen comes back whole
// when the window is large enough again.
void TerminalBackend::draw_size_notice() {
    if (notice_shown_) {
        return;
    }
    notice_shown_ = true;
    const std::string text =
        "ZOL MATH needs a window of at least 80 columns and 25 rows; this one has " +
        std::to_string(columns_) + " x " + std::to_string(rows_) + ". Make it larger to go on.";
    std::string out = writer_->clear(0);
    const TerminalStrings& strings = writer_->strings();
    int row = 0;
    std::size_t at = 0;
    const std::size_t width = static_cast<std::size_t>(columns_ > 1 ? columns_ - 1 : 1);
    while (at < text.size() && row < rows_) {
        std::size_t end = at + width;
        if (end >= text.size()) {
            end = text.size();
        } else if (const std::size_t blank = text.rfind(' ', end);
                   blank > at && blank != std::string::npos) {
            end = blank;
        }
        out += fill_capability(strings.cup, row, 0);
        out += text.substr(at, end - at);
        at = end;
        while (at < text.size() && text[at] == ' ')
            ++at;
        ++row;
    }
    out += strings.civis;
    send(out);
    writer_->forget();
}

}  // namespace vpc
