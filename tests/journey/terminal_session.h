// A real terminal for the installed suite: a tmux server of its own, 80 x 25, keys sent with
// send-keys and the screen read back with its colours through capture-pane.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>

namespace zol {

// One screen as tmux shows it: each cell's glyph (UTF-8) and its PC text attribute, taken back
// from the terminal's colours (ANSI red and blue swapped back into the PC's order).
class TerminalScreen {
  public:
    struct Cell {
        std::string glyph = " ";
        int attribute = 0x07;
    };

    // Reads the output of `capture-pane -p -e`.
    static TerminalScreen parse(const std::string& captured);

    // The glyphs of a row, or of `length` cells from (row, column).
    std::string row(int r) const;
    std::string text(int r, int c, int length) const;
    int attribute(int r, int c) const;
    // Whether every cell of the run shows its text in one attribute.
    bool shows(int r, int c, const std::string& ascii, int attribute) const;
    bool contains(const std::string& text) const;
    // Cells that hold a braille pattern or a full block: a picture drawn with symbols.
    int picture_cells() const;
    // The whole screen as lines, for failure messages.
    std::string dump() const;

  private:
    std::array<std::array<Cell, 80>, 25> cells_{};
};

class TerminalSession {
  public:
    // Starts `command` with /bin/sh in a new pane (80 x 25 unless told), on a tmux server of
    // its own whose socket lies in the temporary folder and goes with the session; `name`
    // begins the socket's name.
    TerminalSession(const std::string& name, const std::string& command, int columns = 80,
                    int rows = 25);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Key names as send-keys takes them ("Space", "F1", "Escape"), or literal text.
    void keys(const std::string& names);
    void type(const std::string& text);

    TerminalScreen screen();
    // The screen with the blanks at the ends of its rows in their own colours too.
    TerminalScreen whole_screen();
    // Polls the screen until the condition holds; false after the timeout. `last()` is the
    // screen looked at last, for the checks and the failure message.
    bool wait_until(const std::function<bool(const TerminalScreen&)>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits until the text stands at (row, column).
    bool wait_for(int r, int c, const std::string& text,
                  std::chrono::milliseconds timeout = std::chrono::seconds(30));
    const TerminalScreen& last() const { return last_; }
    // The pane's text with lines the window wrapped joined again, trailing blanks dropped.
    std::string joined_text();

  private:
    std::string tmux() const;
    std::string socket_;
    TerminalScreen last_;
};

// The standard output of a shell command.
std::string command_output(const std::string& command);

}  // namespace zol
