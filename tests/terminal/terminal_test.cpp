// The terminal backend in a real terminal emulator: tmux runs the probe program, keys go in
// with send-keys and the screen comes back, colours included, with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/common/process_tree.h"

namespace {

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

class Tmux {
  public:
    explicit Tmux(const std::string& term)
        : socket_((std::filesystem::temp_directory_path() /
                   ("zolterm" + std::to_string(getpid()) + term))
                      .string()) {
        run(tmux() + " -f /dev/null new-session -d -x 80 -y 25 'TERM=" + term + " " +
            ZOL_TERMINAL_PROBE + "; sleep 60'");
    }
    ~Tmux() {
        // The probe ends with the server even when it outlives the hang-up.
        const std::string server = run(tmux() + " display-message -p '#{pid}' 2>/dev/null");
        end_process_tree(std::atoi(server.c_str()),
                         [&] { run(tmux() + " kill-server 2>/dev/null"); });
        // The server leaves its socket behind when it is killed.
        std::error_code ignored;
        std::filesystem::remove(socket_, ignored);
    }

    std::string tmux() const { return std::string(ZOL_TMUX) + " -S '" + socket_ + "'"; }
    void keys(const std::string& names) { run(tmux() + " send-keys " + names); }
    std::string screen(bool colours) {
        return run(tmux() + " capture-pane -p" + (colours ? " -e" : ""));
    }
    std::string query(const std::string& format) {
        return run(tmux() + " display-message -p '" + format + "'");
    }
    // Waits for a text to appear, as long as a slow machine may need.
    bool wait_for(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (screen(false).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

  private:
    std::string socket_;
};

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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tmux.query("#{pane_current_command}").find("sleep") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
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

// Small updates are written by the backend itself; what they leave must be exactly what a full
// repaint by curses shows, colours included, however the keys arrive.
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
        // A resize makes the backend repaint every cell through curses.
        run(tmux.tmux() + " resize-window -x 81 -y 25");
        run(tmux.tmux() + " resize-window -x 80 -y 25");
        std::string repainted;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            repainted = tmux.screen(true);
        } while (visible_cells(repainted) != visible_cells(updated) &&
                 std::chrono::steady_clock::now() < deadline);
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

}  // namespace
