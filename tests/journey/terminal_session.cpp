/*
 * Runs a program inside a private tmux server and reads its screen back as 25 rows of 80 cells,
 * each a glyph with a PC colour attribute. The constructor starts the server on a socket of its
 * own, and each later command names that socket through tmux() and runs through command_output().
 * Keys go in with keys() and type(); wait_until() captures the pane again and again and has
 * TerminalScreen::parse() turn the text into cells, with a Pen following the colour sequences. The
 * latest of these screens stays in last_, also after a timeout. The destructor ends the server
 * with its programs and then removes the socket.
 */
#include "tests/journey/terminal_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "tests/common/process_tree.h"

namespace zol {

namespace {

// ANSI colour numbers put red and blue the other way round from the PC's.
int pc_colour(int ansi) {
    // Swaps bits 0 and 2 and keeps green (2) and bright (8): ANSI 1 becomes 4, 3 becomes 6, and 9
    // becomes 12.
    return (ansi & 0b1010) | ((ansi & 1) << 2) | ((ansi >> 2) & 1);
}

// The colours in force while a capture is read. They last until another sequence changes them,
// across line ends too.
struct Pen {
    int foreground = 7;  // ANSI numbers, 0 to 15
    int background = 0;
    // Kept apart from the colours, so that colours set during reverse are stored unswapped and
    // code 27 brings them back.
    bool reverse = false;

    // Background in the high four bits, foreground in the low four. The mask drops the
    // background's bright bit, so the result stays below 0x80. The default pen gives 0x07, and
    // reversed 0x70.
    int attribute() const {
        const int fg = pc_colour(reverse ? background : foreground);
        const int bg = pc_colour(reverse ? foreground : background) & 7;
        return bg << 4 | fg;
    }

    // One SGR sequence's parameters, separated by ';'.
    void apply(const std::string& parameters) {
        std::vector<int> p;
        std::stringstream in(parameters);
        for (std::string part; std::getline(in, part, ';');)
            p.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
        // A bare ESC[m has no parameters and means a reset, the same as 0.
        if (p.empty())
            p.push_back(0);
        // Codes apply from left to right, so in "0;31" the reset comes before the red. Codes not
        // listed, such as 1 for bold, change nothing.
        for (std::size_t k = 0; k < p.size(); ++k) {
            const int v = p[k];
            if (v == 0) {
                *this = Pen{};
            } else if (v == 7) {
                reverse = true;
            } else if (v == 27) {
                reverse = false;
            } else if (v >= 30 && v <= 37) {
                foreground = v - 30;
            } else if (v >= 90 && v <= 97) {
                foreground = v - 90 + 8;
            } else if (v == 39) {
                foreground = 7;
            } else if (v >= 40 && v <= 47) {
                background = v - 40;
            } else if (v >= 100 && v <= 107) {
                background = v - 100 + 8;
            } else if (v == 49) {
                background = 0;
            } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
                (v == 38 ? foreground : background) = p[k + 2] & 15;
                // Steps over the 5 and the colour number. Otherwise the 7 in "38;5;7" would be
                // read again as reverse.
                k += 2;
            }
        }
    }
};

}  // namespace

TerminalScreen TerminalScreen::parse(const std::string& captured) {
    TerminalScreen screen;
    Pen pen;
    int r = 0;
    int c = 0;
    // Each branch moves i on by itself. Reading stops after 25 rows, so the row index stays inside
    // the cells.
    for (std::size_t i = 0; i < captured.size() && r < 25;) {
        const unsigned char byte = static_cast<unsigned char>(captured[i]);
        if (byte == '\n') {
            ++r;
            c = 0;
            ++i;
        } else if (byte == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
            // Looks for the final byte, 0x40 to 0x7E, which ends a control sequence. Only 'm' sets
            // colours; others are skipped whole so that they take up no cells. A sequence cut off
            // by the end of the text puts i past it and ends the loop.
            std::size_t end = i + 2;
            while (end < captured.size() && (captured[end] < 0x40 || captured[end] > 0x7E))
                ++end;
            if (end < captured.size() && captured[end] == 'm')
                pen.apply(captured.substr(i + 2, end - i - 2));
            i = end + 1;
        } else {
            // One UTF-8 character fills one cell, however many bytes it has. Characters beyond
            // column 80 are still read but not stored.
            const std::size_t n = vpc::utf8_length(byte);
            if (c < 80)
                screen.cells_[r][c] = Cell{captured.substr(i, n), pen.attribute()};
            ++c;
            i += n;
        }
    }
    return screen;
}

std::string TerminalScreen::row(int r) const {
    return text(r, 0, 80);
}

// The length counts cells, not bytes: an "é" is one cell but two bytes of the result. Cells past
// the right edge are left out and a row outside the screen gives an empty text; c must not be
// negative.
std::string TerminalScreen::text(int r, int c, int length) const {
    std::string out;
    for (int k = c; k < c + length && k < 80 && r >= 0 && r < 25; ++k)
        out += cells_[r][k].glyph;
    return out;
}

int TerminalScreen::attribute(int r, int c) const {
    // No attribute is negative, so -1 makes any colour comparison fail outside the screen.
    return r >= 0 && r < 25 && c >= 0 && c < 80 ? cells_[r][c].attribute : -1;
}

// True only if each cell has both the character and the colour. The byte count serves as the cell
// count, so the text must be plain ASCII. A text that runs over the right edge comes back short
// and does not match.
bool TerminalScreen::shows(int r, int c, const std::string& ascii, int attribute) const {
    if (text(r, c, static_cast<int>(ascii.size())) != ascii)
        return false;
    for (int k = 0; k < static_cast<int>(ascii.size()); ++k) {
        if (this->attribute(r, c + k) != attribute)
            return false;
    }
    return true;
}

// Searches row by row, so a text broken over two rows is not found.
bool TerminalScreen::contains(const std::string& text) const {
    for (int r = 0; r < 25; ++r) {
        if (row(r).find(text) != std::string::npos)
            return true;
    }
    return false;
}

int TerminalScreen::picture_cells() const {
    int n = 0;
    for (const auto& line : cells_) {
        for (const Cell& cell : line) {
            // U+2800 to U+28FF are E2 A0 80 to E2 A3 BF; the full block U+2588 is E2 96 88.
            const std::string& g = cell.glyph;
            const bool braille = g.size() == 3 && static_cast<unsigned char>(g[0]) == 0xE2 &&
                                 static_cast<unsigned char>(g[1]) >= 0xA0 &&
                                 static_cast<unsigned char>(g[1]) <= 0xA3;
            if (braille || g == "\u2588")
                ++n;
        }
    }
    return n;
}

std::string TerminalScreen::dump() const {
    // The leading line end puts row 0 at the margin in a failure message.
    std::string out = "\n";
    for (int r = 0; r < 25; ++r)
        out += row(r) + "\n";
    return out;
}

// Waits until the command has ended. The exit status is dropped, so a command that fails without
// output looks the same as one with nothing to say.
std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

namespace {

// Quotes a text for /bin/sh.
std::string quoted(const std::string& text) {
    // Inside single quotes the shell takes everything literally except the quote itself, which has
    // to close, escape and reopen: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char ch : text)
        out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

}  // namespace

TerminalSession::TerminalSession(const std::string& name, const std::string& command, int columns,
                                 int rows) {
    // Short, so the socket's path fits however deep the temporary folder is.
    static int sessions = 0;
    // The process number separates test runs going on at the same time, and the counter separates
    // sessions within one.
    socket_ =
        (std::filesystem::temp_directory_path() /
         (name.substr(0, 16) + "-" + std::to_string(getpid()) + "-" + std::to_string(++sessions)))
            .string();
    // The empty configuration keeps the user's own tmux settings out, and -d lets the session run
    // with no terminal attached.
    command_output(tmux() + " -f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
                   std::to_string(rows) + " " + quoted(command));
}

TerminalSession::~TerminalSession() {
    // The server and every program in its panes end with it, even one that outlives the hang-up.
    const std::string server = command_output(tmux() + " display-message -p '#{pid}' 2>/dev/null");
    end_process_tree(std::atoi(server.c_str()),
                     [&] { command_output(tmux() + " kill-server 2>/dev/null"); });
    // The server leaves its socket behind when it is killed.
    std::error_code ignored;
    // The error code form does not throw when the socket is already gone, which matters in a
    // destructor.
    std::filesystem::remove(socket_, ignored);
}

std::string TerminalSession::joined_text() {
    return command_output(tmux() + " capture-pane -p -J");
}

std::string TerminalSession::tmux() const {
    // A test run from inside a tmux must not talk to that one.
    return std::string("env -u TMUX LC_ALL=C.UTF-8 ") + ZOL_TMUX + " -S " + quoted(socket_);
}

// Takes tmux key names separated by blanks. They reach the shell unquoted, so free text belongs in
// type(). "Escape c" becomes two commands with the pause between them, while keys without an Esc
// go out together.
void TerminalSession::keys(const std::string& names) {
    // A key sent right after Esc reads as Alt with that key, as from a person: after each Esc
    // the rest waits until the program has taken the Esc alone.
    constexpr auto after_escape = std::chrono::milliseconds(500);
    std::istringstream words(names);
    std::string batch;
    for (std::string word; words >> word;) {
        batch += (batch.empty() ? "" : " ") + word;
        if (word == "Escape") {
            command_output(tmux() + " send-keys " + batch);
            batch.clear();
            std::this_thread::sleep_for(after_escape);
        }
    }
    if (!batch.empty())
        command_output(tmux() + " send-keys " + batch);
}

// With -l tmux looks up no key names, so "Enter" would be typed as five letters.
void TerminalSession::type(const std::string& text) {
    command_output(tmux() + " send-keys -l " + quoted(text));
}

// A single capture, with no wait for a settled screen, and last_ stays as it was.
TerminalScreen TerminalSession::screen() {
    return TerminalScreen::parse(command_output(tmux() + " capture-pane -p -e"));
}

TerminalScreen TerminalSession::whole_screen() {
    // -N keeps the blanks at the line ends, which a plain capture trims.
    return TerminalScreen::parse(command_output(tmux() + " capture-pane -p -e -N"));
}

bool TerminalSession::wait_until(const std::function<bool(const TerminalScreen&)>& condition,
                                 std::chrono::milliseconds timeout) {
    // A screen counts once two captures in a row agree, so a repaint caught half-way through
    // is never taken for the program's screen.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string previous;
    for (;;) {
        const std::string captured = command_output(tmux() + " capture-pane -p -e");
        last_ = TerminalScreen::parse(captured);
        // The condition is tried only on a settled screen and may run many times, so it should
        // only look. It may also test something off the screen, such as a file.
        if (captured == previous && condition(last_))
            return true;
        previous = captured;
        // Checked after the condition, so a screen that settles just at the deadline still counts.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

bool TerminalSession::wait_for(int r, int c, const std::string& text,
                               std::chrono::milliseconds timeout) {
    // Compares text without colours. The size in bytes is used as the number of cells, so this too
    // is for ASCII.
    return wait_until(
        [&](const TerminalScreen& s) {
            return s.text(r, c, static_cast<int>(text.size())) == text;
        },
        timeout);
}

}  // namespace zol
