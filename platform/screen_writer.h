// The one owner of what the terminal shows: it remembers every cell it has sent and turns the
// next screen into the fewest bytes it can, out of the terminal's own terminfo strings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/capability.h"
#include "platform/colours.h"
#include "platform/glyphs.h"

namespace vpc {

// The terminfo strings and flags the writer uses; an empty string is a capability the terminal
// lacks; padding is taken out of every string.
struct TerminalStrings {
    std::string cup, hpa, vpa, cub1, cuf1, cub, cuf, cr;
    std::string el, clear, sgr0, bold, blink, rev, smul, setaf, setab, smacs, rmacs;
    std::string civis, cnorm, cursor_shape, cursor_reset;  // cursor_*: DECSCUSR (Ss, Se)
    std::string enter, leave;                              // smcup/enacs, rmcup
    std::string acsc;
    bool bce = false;   // an erase fills with the background colour in force
    bool am = false;    // writing the last column wraps
    bool xenl = false;  // ... but only at the next character
};

// A screen cell: its glyph and its PC attribute (foreground, background, blink bit).
struct ScreenCell {
    char32_t glyph = U' ';
    std::uint8_t attribute = 0x07;
    bool operator==(const ScreenCell&) const = default;
};

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;
using Screen = std::array<ScreenCell, screen_rows * screen_columns>;

// The PC's cursor as the terminal can show it.
enum class CursorShape { hidden, underline, block };

class ScreenWriter {
  public:
    ScreenWriter(TerminalStrings strings, bool colour, bool sixteen_colours, bool utf8);

    // The bytes that bring the terminal from what it shows to this screen, with the cursor.
    std::string update(const Screen& screen, CursorShape cursor, int cursor_row, int cursor_column);
    // The terminal's picture is lost (a resize, a picture, another program): all is sent again.
    void forget();
    // Something else moved the terminal's cursor (pixels sent beside the writer).
    void forget_cursor();
    // Clears the terminal to the background colour (a PC colour), all cells then unknown.
    std::string clear(int background);
    // Gives the terminal back as it was found: renditions off, the user's own cursor.
    std::string release();

    const TerminalStrings& strings() const { return strings_; }
    bool colour() const { return colour_; }
    bool sixteen_colours() const { return sixteen_; }

  private:
    // A cell as the terminal shows it: blanks differ only in their background.
    struct Shown {
        // A glyph's bytes: one UTF-8 character at most, so they are kept in the cell.
        std::array<char, 4> bytes{};
        std::uint8_t size = 0;
        TerminalLook look;
        bool line_drawing = false;
        bool one_cell = true;
        bool known = false;
        bool blank = false;
        bool operator==(const Shown& other) const;
        std::string_view text() const { return {bytes.data(), size}; }
    };
    // For each cell of a row, whether it and all after it are blanks of one look (which an erase
    // to the end of the row can draw), and how many of those the terminal does not show yet.
    struct BlankRun {
        bool to_end = false;
        int differing = 0;
    };
    using Row = std::array<Shown, screen_columns>;
    using ColourStrings = std::array<std::optional<std::string>, 256>;

    // A cell and how it looks, kept in a small table by glyph and attribute.
    struct RecentCell {
        ScreenCell cell;
        Shown shown;
        bool filled = false;
    };
    static constexpr int recent_cell_bits = 9;

    const Shown& shown_for(const ScreenCell& cell) const;
    Shown work_out(const ScreenCell& cell) const;
    std::string colour_bytes(const std::string& capability, ColourStrings& known, int colour) const;
    void move_to(std::string& out, int row, int column);
    std::string movement(int row, int column) const;
    std::string transition(const Shown& cell, TerminalLook& now, bool& known,
                           bool& drawing_lines) const;
    std::string look_change(const Shown& cell) const;
    void set_look(std::string& out, const Shown& cell);
    std::array<BlankRun, screen_columns> blank_runs(int row, const Row& wanted) const;
    bool erase_rest(std::string& out, int row, int column, const Row& wanted, const BlankRun& run);
    void put(std::string& out, int row, int column, const Shown& cell);
    std::string cursor_bytes(CursorShape cursor);

    TerminalStrings strings_;
    bool colour_;
    bool sixteen_;
    GlyphEncoder encoder_;
    // Worked out once and kept: they depend only on the terminal and the locale.
    mutable std::array<RecentCell, 1U << recent_cell_bits> recent_cells_{};
    mutable ColourStrings foregrounds_;
    mutable ColourStrings backgrounds_;
    std::array<Shown, screen_rows * screen_columns> shown_{};
    // The screen the last update brought the terminal to, while nothing has changed it since.
    Screen last_screen_{};
    bool last_known_ = false;
    // What the terminal is set to; unknown until the writer has set it itself.
    bool look_known_ = false;
    TerminalLook look_;
    bool line_drawing_ = false;
    int row_ = -1;  // the terminal's cursor, -1 when not known
    int column_ = -1;
    int cursor_shown_ = -1;  // as a CursorShape, -1 before the first
    bool shape_set_ = false;
    bool needs_clear_ = true;
};

}  // namespace vpc
