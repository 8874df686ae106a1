// The screen writer on the exact bytes it sends, with the terminal descriptions of the terminfo
// database, and the glyph encoder in UTF-8, C and Latin-1 locales.
#include "platform/screen_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/glyphs.h"
#include "platform/terminfo.h"

// After the suite's headers: the terminfo library's own defines everyday names as macros.
#include <term.h>
#undef columns
#undef lines

namespace zol {

namespace {

vpc::TerminalStrings strings_of(const char* term) {
    setenv("TERM", term, 1);
    vpc::TerminalDescription description;
    EXPECT_EQ(vpc::load_terminal_description(STDERR_FILENO, description),
              vpc::TerminalFound::usable)
        << term;
    return description.strings;
}

vpc::Screen blank_screen() {
    vpc::Screen screen;
    screen.fill(vpc::ScreenCell{U' ', 0x07});
    return screen;
}

void put(vpc::Screen& screen, int row, int column, const std::u32string& text,
         std::uint8_t attribute) {
    for (std::size_t k = 0; k < text.size(); ++k)
        screen[static_cast<std::size_t>(row * 80 + column) + k] = {text[k], attribute};
}

constexpr auto hidden = vpc::CursorShape::hidden;

TEST(ScreenWriter, SendsOnlyWhatChangedAndNothingForTheSameScreen) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    vpc::ScreenWriter writer(strings_of("xterm-256color"), true, true, true);
    vpc::Screen screen = blank_screen();
    put(screen, 22, 2, U"[X]    [ ]", 0x07);
    screen[22 * 80 + 3].attribute = 0x03;
    EXPECT_NE(writer.update(screen, hidden, 0, 0), "");
    EXPECT_EQ(writer.update(screen, hidden, 0, 0), "");

    // The answer mark moves one place right: the old X blanked, the new one in cyan.
    screen[22 * 80 + 3] = {U' ', 0x07};
    screen[22 * 80 + 10] = {U'X', 0x03};
    const std::string moved = writer.update(screen, hidden, 0, 0);
    EXPECT_EQ(moved, "\x1b[4G \x1b[6C\x1b[36mX");  // the cursor was left on that row
    EXPECT_EQ(writer.update(screen, hidden, 0, 0), "");

    // After forget (a resize), every cell is sent again from a cleared screen.
    writer.forget();
    const std::string again = writer.update(screen, hidden, 0, 0);
    EXPECT_EQ(again.rfind("\x1b(B\x1b[m\x1b[40m\x1b[H\x1b[2J", 0), 0u) << again;
    EXPECT_NE(again.find("[ ]"), std::string::npos);

    // A clear sent beside the update (a picture's background) leaves every cell to be sent again.
    const std::string cleared = writer.clear(1);
    EXPECT_NE(cleared.find("\x1b[44m"), std::string::npos) << cleared;
    EXPECT_NE(writer.update(screen, hidden, 0, 0).find("[ ]"), std::string::npos);
}

// The writer fills the numbers into cursor moves and colours itself where a terminal's strings
// only print them; whatever the string, the bytes are those the terminfo library makes.
TEST(ScreenWriter, FillsInNumbersAsTheTerminfoLibraryDoes) {
    for (const char* term : {"xterm-256color", "xterm", "tmux-256color", "screen", "linux", "vt100",
                             "vt220", "vt52", "ansi", "sun", "cons25", "xterm-mono"}) {
        SCOPED_TRACE(term);
        const vpc::TerminalStrings strings = strings_of(term);
        for (const std::string* two : {&strings.cup}) {
            for (int row = 0; row < 25; ++row) {
                for (int column = 0; column < 80; ++column) {
                    const char* expected = tiparm(two->c_str(), row, column);
                    ASSERT_EQ(vpc::fill_capability(*two, row, column),
                              expected == nullptr ? "" : expected)
                        << row << " " << column;
                }
            }
        }
        for (const std::string* one : {&strings.hpa, &strings.vpa, &strings.cub, &strings.cuf,
                                       &strings.setaf, &strings.setab, &strings.cursor_shape}) {
            if (one->empty())
                continue;
            for (int number = 0; number < 256; ++number) {
                const char* expected = tiparm(one->c_str(), number);
                ASSERT_EQ(vpc::fill_capability(*one, number), expected == nullptr ? "" : expected)
                    << number;
            }
        }
    }
}

// The cursor as the BIOS shape says, and the user's own one given back.
TEST(ScreenWriter, ShowsThePcCursorShapeAndGivesTheUsersBack) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    vpc::ScreenWriter writer(strings_of("xterm-256color"), true, true, true);
    const vpc::Screen screen = blank_screen();
    EXPECT_NE(writer.update(screen, hidden, 0, 0).find("\x1b[?25l"), std::string::npos);
    EXPECT_EQ(writer.update(screen, vpc::CursorShape::underline, 5, 9),
              "\x1b[?12l\x1b[?25h\x1b[3 q\x1b[6;10H");
    EXPECT_EQ(writer.update(screen, vpc::CursorShape::block, 5, 9), "\x1b[?12l\x1b[?25h\x1b[1 q");
    EXPECT_EQ(writer.release(), "\x1b(B\x1b[m\x1b[2 q\x1b[?12l\x1b[?25h");
}

// Outside UTF-8 each glyph is one byte that takes one cell: boxes in the line-drawing set, the
// charset's own symbols, or an ASCII stand-in; never nothing, never a control byte.
TEST(GlyphEncoder, EveryCodePage437GlyphIsOneCellInAnyCharacterSet) {
    const std::string acsc = strings_of("xterm-256color").acsc;
    for (const char* locale : {"C", "en_US.ISO-8859-1"}) {
        SCOPED_TRACE(locale);
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
        const vpc::GlyphEncoder encoder(false, acsc);
        for (int c = 0; c < 256; ++c) {
            const vpc::Glyph glyph =
                encoder.encode(vpc::cp437_to_unicode(static_cast<std::uint8_t>(c)));
            ASSERT_EQ(glyph.bytes.size(), 1u) << c;
            const unsigned char byte = static_cast<unsigned char>(glyph.bytes[0]);
            EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0) << c;
            EXPECT_TRUE(glyph.one_cell);
        }
    }
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

TEST(GlyphEncoder, ChoosesTheBestEachCharacterSetHas) {
    const std::string acsc = strings_of("xterm-256color").acsc;
    struct Case {
        char32_t glyph;
        const char* in_c;  // bytes, and whether in the line-drawing set
        bool c_line_drawing;
        const char* in_latin1;
    };
    const Case cases[] = {
        {U'\u250C', "l", true, "l"},      // a corner: the line-drawing set everywhere
        {U'\u2550', "q", true, "q"},      // a double line drawn single
        {U'\u00B2', "^", false, "\xB2"},  // squared: a power stays a power
        {U'\u00B0', "f", true, "\xB0"},   // degree
        {U'\u00B1', "g", true, "\xB1"},  {U'\u00BD', "/", false, "\xBD"},
        {U'\u00BC', "/", false, "\xBC"}, {U'\u00F7', "/", false, "\xF7"},
        {U'\u221A', "V", false, "V"},  // square root
        {U'\u03C0', "{", true, "{"},   // pi, in the line-drawing set
        {U'\u00E9', "e", false, "\xE9"}, {U'\u263A', "o", false, "o"},
    };
    for (const char* locale : {"C", "en_US.ISO-8859-1"}) {
        ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr);
        const bool latin1 = std::string(locale) != "C";
        const vpc::GlyphEncoder encoder(false, acsc);
        for (const Case& c : cases) {
            const vpc::Glyph glyph = encoder.encode(c.glyph);
            EXPECT_EQ(glyph.bytes, latin1 ? c.in_latin1 : c.in_c) << locale << " " << int(c.glyph);
        }
    }
    // Without a line-drawing set, boxes are ASCII.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    const vpc::GlyphEncoder plain(false, "");
    EXPECT_EQ(plain.encode(U'\u2500').bytes, "-");
    EXPECT_EQ(plain.encode(U'\u2551').bytes, "|");
    EXPECT_EQ(plain.encode(U'\u2554').bytes, "+");
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

}  // namespace zol
