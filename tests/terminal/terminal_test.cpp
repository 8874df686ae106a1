// The terminal backend in a real terminal emulator: tmux runs the probe program, keys go in
// with send-keys and the screen comes back, colours included, with capture-pane.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/terminal/tmux_pane.h"

namespace zol {

namespace {

TEST(TerminalBackend, ShowsWindowsGlyphsAndColoursAndDecodesKeys) {
    Tmux tmux("tmux-256color");
    ASSERT_TRUE(tmux.wait_for("press keys")) << tmux.screen(false);

    const std::string plain = tmux.screen(false);
    EXPECT_NE(plain.find("\u250C\u2500\u2500"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\u2500 PROBE \u2500"), std::string::npos);
    EXPECT_NE(plain.find("\u2500\u2510"), std::string::npos);
    EXPECT_NE(plain.find("\u2502 plain reverse accent symbols \u03C0 \u00B2 \u221A \u00B0"),
              std::string::npos);

    const std::string coloured = tmux.screen(true);
    EXPECT_NE(coloured.find("\x1b[30m\x1b[47mreverse"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("\x1b[91maccent"), std::string::npos);  // light red, not blue
    EXPECT_NE(coloured.find("\x1b[36mcyan"), std::string::npos);    // 3 is cyan, not yellow
    EXPECT_NE(coloured.find("\x1b[91mlightred"), std::string::npos);

    // Esc is a key of its own only when nothing follows at once; with a key right after it,
    // tmux sends Alt with that key.
    tmux.keys("F1 F9 Up Down Left Right Escape");
    ASSERT_TRUE(tmux.wait_for("KEY 011B")) << tmux.screen(false);
    tmux.keys("M-a M-Enter BSpace");
    ASSERT_TRUE(tmux.wait_for("KEY 0E08")) << tmux.screen(false);
    const std::string keys = tmux.screen(false);
    std::size_t at = 0;
    for (const char* code : {"KEY 3B00", "KEY 4300", "KEY 4800", "KEY 5000", "KEY 4B00", "KEY 4D00",
                             "KEY 011B", "KEY 1E00", "KEY 1C00", "KEY 0E08"}) {
        const std::size_t found = keys.find(code, at);
        EXPECT_NE(found, std::string::npos) << code << "\n" << keys;
        at = found == std::string::npos ? at : found;
    }

    // The program ends; its last screen stays on the terminal's normal screen.
    tmux.keys("q");
    ASSERT_TRUE(tmux.wait_ended());
    EXPECT_EQ(tmux.query("#{alternate_on}"), "0\n");
    const std::string after = tmux.screen(true);
    EXPECT_NE(after.find("KEY 0E08"), std::string::npos) << after;
    EXPECT_NE(after.find("PROBE"), std::string::npos);
    EXPECT_NE(after.find("\x1b[36mcyan"), std::string::npos);
}

// What a captured screen shows a reader: each character with its background, and with its
// foreground unless it is a blank (whose foreground cannot be seen).
std::string visible_cells(const std::string& capture) {
    std::string out;
    std::string fg = "39", bg = "49";
    for (std::size_t i = 0; i < capture.size();) {
        if (capture[i] == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
            const std::size_t end = capture.find('m', i);
            std::string codes = capture.substr(i + 2, end - i - 2) + ";";
            for (std::size_t at = 0, next; (next = codes.find(';', at)) != std::string::npos;
                 at = next + 1) {
                const std::string code = codes.substr(at, next - at);
                const int n = code.empty() ? 0 : std::stoi(code);
                if (n == 0)
                    fg = "39", bg = "49";
                else if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97))
                    fg = code;
                else if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107))
                    bg = code;
            }
            i = end + 1;
            continue;
        }
        std::size_t length = 1;
        const unsigned char lead = static_cast<unsigned char>(capture[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        const std::string glyph = capture.substr(i, length);
        out += glyph == " " ? "[ /" + bg + "]" : "[" + glyph + "/" + fg + "/" + bg + "]";
        if (glyph == "\n")
            out += "\n";
        i += length;
    }
    return out;
}

// What small updates leave must be exactly what a full repaint shows, colours included, however
// the keys arrive.
TEST(TerminalBackend, SmallUpdatesLeaveWhatAFullRepaintShows) {
    for (const char* term : {"tmux-256color", "xterm-256color"}) {
        Tmux tmux(term);
        ASSERT_TRUE(tmux.wait_for("press keys")) << tmux.screen(false);
        tmux.keys("F1");
        ASSERT_TRUE(tmux.wait_for("KEY 3B00"));
        tmux.keys("Up Down Left");  // one burst: three lines in one update
        ASSERT_TRUE(tmux.wait_for("KEY 4B00"));
        tmux.keys("BSpace");
        ASSERT_TRUE(tmux.wait_for("KEY 0E08"));
        const std::string updated = tmux.screen(true);
        // A resize makes the backend repaint every cell.
        tmux.resize(81, 25);
        tmux.resize(80, 25);
        const std::string repainted = tmux.wait_for_screen(
            [&](const std::string& seen) { return visible_cells(seen) == visible_cells(updated); });
        EXPECT_EQ(visible_cells(repainted), visible_cells(updated)) << term;
    }
}

TEST(TerminalBackend, EightColourTerminalsShowBrightColoursBold) {
    Tmux tmux("screen");
    ASSERT_TRUE(tmux.wait_for("press keys")) << tmux.screen(false);
    const std::string coloured = tmux.screen(true);
    EXPECT_NE(coloured.find("\x1b[36mcyan"), std::string::npos) << coloured;
    const std::size_t light_red = coloured.find("lightred");
    ASSERT_NE(light_red, std::string::npos);
    const std::string before = coloured.substr(light_red > 12 ? light_red - 12 : 0, 12);
    EXPECT_NE(before.find("1m"), std::string::npos) << before;
    EXPECT_NE(before.find("31m"), std::string::npos) << before;
    tmux.keys("F1");
    EXPECT_TRUE(tmux.wait_for("KEY 3B00")) << tmux.screen(false);
}

// Outside UTF-8 every cell is still drawn: boxes through the terminal's line-drawing set, the
// character set's own symbols where it has them, a one-cell ASCII stand-in elsewhere, and a cell
// that changes to a symbol never keeps what it showed before.
TEST(TerminalBackend, EveryLocaleDrawsEveryCell) {
    struct Case {
        const char* name;
        std::string prefix;
        const char* symbols;  // as the terminal shows them
        const char* squared;
    };
    const Case cases[] = {
        // tmux keeps line-drawing cells in their VT100 letters, shifted out (SO) when captured.
        {"C", "LANG=C", "symbols { ^ V f", "(x + 5)^"},
        {"POSIX", "LC_ALL=POSIX", "symbols { ^ V f", "(x + 5)^"},
        // luit turns the Latin-1 and line-drawing characters into UTF-8 for tmux.
        {"Latin-1", "luit -encoding ISO-8859-1 -- env LANG=en_US.ISO-8859-1",
         "symbols \u03C0 \u00B2 V \u00B0", "(x + 5)\u00B2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tmux tmux("tmux-256color", c.prefix);
        ASSERT_TRUE(tmux.wait_for("press keys")) << tmux.screen(false);
        tmux.keys("p");
        ASSERT_TRUE(tmux.wait_for("(x + 5)x")) << tmux.screen(false);
        tmux.keys("p");
        EXPECT_TRUE(tmux.wait_for(c.squared)) << tmux.screen(false);
        const std::string plain = tmux.screen(false);
        EXPECT_NE(plain.find(c.symbols), std::string::npos) << plain;
        if (std::string(c.name) == "Latin-1") {
            EXPECT_NE(plain.find("\u250C\u2500\u2500"), std::string::npos) << plain;
        } else {
            EXPECT_NE(tmux.screen(true).find("\x0elqqq"), std::string::npos) << plain;
            EXPECT_NE(plain.find("qqq PROBE qqq"), std::string::npos) << plain;
        }
    }
}

// The words of a screen with every run of blanks and line ends made one blank.
std::string words_of(const std::string& screen) {
    std::string out;
    for (char c : screen) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!out.empty() && out.back() != ' '))
            out += blank ? ' ' : c;
    }
    return out;
}

// A window made smaller than 80 x 25 while the program runs says so plainly and takes no keys;
// made large enough again, it shows the whole screen as it was.
TEST(TerminalBackend, AWindowTooSmallShowsANoticeUntilItIsLargeEnough) {
    Tmux tmux("tmux-256color");
    ASSERT_TRUE(tmux.wait_for("press keys")) << tmux.screen(false);
    tmux.keys("F1");
    ASSERT_TRUE(tmux.wait_for("KEY 3B00"));
    const std::string before = tmux.screen(true);
    tmux.resize(80, 24);
    const std::string notice =
        "ZOL MATH needs a window of at least 80 columns and 25 rows; this "
        "one has 80 x 24. Make it larger to go on.";
    EXPECT_TRUE(tmux.wait_for("Make it larger to go on.")) << tmux.screen(false);
    EXPECT_NE(words_of(tmux.screen(false)).find(notice), std::string::npos) << tmux.screen(false);
    tmux.keys("F2");
    tmux.resize(50, 30);
    EXPECT_TRUE(tmux.wait_for("50 x 30.")) << tmux.screen(false);
    tmux.resize(80, 25);
    const std::string after =
        tmux.wait_for_screen([&](const std::string& seen) { return seen == before; });
    EXPECT_EQ(after, before);  // F2 typed while the notice stood did nothing
}

// Without colours a wrong choice (light red) is underlined as well as bold, a right one (light
// green) only bold.
TEST(TerminalBackend, MonochromeTerminalsTellRedFromGreen) {
    Tmux tmux("vt100");
    ASSERT_TRUE(tmux.wait_for("press keys")) << tmux.screen(false);
    const std::string coloured = tmux.screen(true);
    const std::size_t red = coloured.find("lightred");
    const std::size_t green = coloured.find("lightgreen");
    ASSERT_NE(red, std::string::npos) << coloured;
    ASSERT_NE(green, std::string::npos);
    const std::string before_red = coloured.substr(red - 12, 12);
    const std::string before_green = coloured.substr(green - 12, 12);
    EXPECT_NE(before_red.find("4m"), std::string::npos) << before_red;
    EXPECT_NE(before_red.find("1"), std::string::npos) << before_red;
    EXPECT_EQ(before_green.find("4m"), std::string::npos) << before_green;
    EXPECT_NE(before_green.find("1m"), std::string::npos) << before_green;
}

// However the program ends, the terminal gets its modes back and leaves the alternate screen,
// and the reason is on it.
TEST(TerminalBackend, AnAbnormalEndGivesTheTerminalBack) {
    struct Case {
        const char* key;
        const char* said;
    };
    for (const Case& c :
         {Case{"A", "internal fault (SIGABRT)"}, Case{"E", "internal error: probe fault"},
          Case{"S", "internal fault (SIGSEGV)"}}) {
        SCOPED_TRACE(c.key);
        Tmux tmux(Tmux::Command{"TERM=tmux-256color " + std::string(ZOL_TERMINAL_PROBE) +
                                "; stty -a | tail -3; sleep 60"});
        ASSERT_TRUE(tmux.wait_for("press keys")) << tmux.screen(false);
        tmux.keys(c.key);
        ASSERT_TRUE(tmux.wait_ended()) << tmux.screen(false);
        EXPECT_EQ(tmux.query("#{alternate_on}"), "0\n");
        // A sanitizer's report may follow the line and push it up out of the screen.
        EXPECT_NE(tmux.history().find(c.said), std::string::npos) << tmux.history();
        const std::string after = tmux.screen(false);
        // stty: signals, line editing and echo are on again.
        EXPECT_NE(after.find("\nisig icanon iexten echo "), std::string::npos) << after;
    }
}

// A fatal error while a picture is shown leaves its error line on the terminal as in text mode.
TEST(TerminalBackend, AFatalErrorOverAPictureLeavesItsLines) {
    Tmux tmux("tmux-256color", "ZOL_GRAPHICS=symbols");  // the pane's folder has no picture
    ASSERT_TRUE(tmux.wait_for("press keys")) << tmux.screen(false);
    tmux.keys("g");
    ASSERT_TRUE(tmux.wait_ended()) << tmux.screen(false);
    const std::string after = tmux.screen(false);
    EXPECT_NE(after.find("ERROR : can't open file LOAD_GRAPH"), std::string::npos) << after;
    EXPECT_NE(after.find("status=99"), std::string::npos) << after;
}

// A terminal the suite cannot draw on is refused with one line that says what is wrong: no
// terminal on standard input or output, no TERM, a TERM terminfo does not know, or one that
// cannot address the cursor.
TEST(TerminalBackend, TerminalsItCannotDrawOnAreRefusedSayingWhy) {
    struct Case {
        std::string command;
        std::string said;
    };
    const std::string probe = ZOL_TERMINAL_PROBE;
    for (const Case& c : {
             Case{"TERM=dumb " + probe,
                  "zolmath: the terminal type TERM=dumb cannot move the cursor, so it cannot be "
                  "used"},
             Case{"TERM=no-such-terminal " + probe,
                  "zolmath: terminfo does not know the terminal type TERM=no-such-terminal"},
             Case{"env -u TERM " + probe, "zolmath: this terminal cannot be used (is TERM set?)"},
             Case{"TERM= " + probe, "zolmath: this terminal cannot be used (is TERM set?)"},
             Case{"TERM=tmux-256color " + probe + " </dev/null",
                  "zolmath: standard input is not a terminal; start ZOL MATH in a terminal "
                  "window"},
             Case{"TERM=tmux-256color " + probe + " >/dev/null",
                  "zolmath: standard output is not a terminal; start ZOL MATH in a terminal "
                  "window"},
         }) {
        SCOPED_TRACE(c.command);
        Tmux tmux(Tmux::Command{c.command + "; echo status=$?; sleep 60"});
        ASSERT_TRUE(tmux.wait_for("status=")) << tmux.screen(false);
        const std::string after = tmux.history();
        // A line the pane wraps is joined again.
        std::string joined;
        for (const char ch : after)
            if (ch != '\n')
                joined += ch;
        EXPECT_NE(joined.find(c.said), std::string::npos) << after;
        EXPECT_NE(after.find("status=99"), std::string::npos) << after;
    }
}

}  // namespace

}  // namespace zol
