// The virtual PC on a real terminal, through ncursesw: video memory shown as code page 437 glyphs
// in the sixteen PC colours, keys decoded from the terminal's escape sequences.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/terminal_graphics.h"

namespace vpc {

class TerminalBackend : public Backend {
  public:
    TerminalBackend();
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    int start_mode() override;
    bool graphics_available() override;
    void present(const Machine& machine) override;
    bool wait_input(Machine& machine, int timeout_ms) override;
    std::int64_t clock_milliseconds() override;
    std::uint8_t printer_status() override;
    bool printer_write(std::string_view bytes) override;
    void suspend() override;
    void resume(const Machine& machine) override;
    [[noreturn]] void exit_program(const Machine& machine, int status) override;

  private:
    // A text cell that differs from what the terminal shows.
    struct Change {
        int row = 0;
        int column = 0;
        std::uint8_t c = 0;
        std::uint8_t attribute = 0;
    };
    // The terminfo strings the backend's own small updates are made of (null where absent).
    struct Capabilities {
        const char* address = nullptr;  // cup
        const char* column = nullptr;   // hpa
        const char* row = nullptr;      // vpa
        const char* left = nullptr;     // cub1
        const char* right = nullptr;    // cuf1
        const char* lefts = nullptr;    // cub
        const char* rights = nullptr;   // cuf
        const char* foreground = nullptr;
        const char* background = nullptr;
    };

    void draw_text_screen(const Machine& machine);
    void draw_cell(int row, int column, std::uint8_t c, std::uint8_t attribute);
    void draw_glyph(int row, int column, char32_t glyph, int foreground, int background);
    bool write_small_update();
    bool plain_cell(const Change& change, std::string& glyph, int& foreground,
                    int& background) const;
    std::string cursor_move(int from_row, int from_column, int row, int column) const;
    bool show_cursor(bool shown);
    // Sends the picture when it changed since it was last sent, or whatever it is when
    // full_redraw_ is set: after a mode change, a resize, a child program or a stop (fg).
    void draw_picture(const Machine& machine);
    void draw_picture_cells(const Machine& machine, CellPattern pattern);
    void send_picture_pixels(const Machine& machine);
    void fill_picture_background(int background);
    PicturePlacement picture_placement() const;
    bool read_input(Machine& machine, int timeout_ms);
    void take_resize();
    void shut_down();

    bool colour_ = true;
    bool sixteen_colours_ = false;
    bool active_ = false;
    bool full_redraw_ = true;
    int shown_mode_ = -1;
    std::array<std::uint8_t, 4000> shown_{};
    KeyDecoder decoder_;
    std::vector<std::uint16_t> early_keys_;  // typed while the terminal was being probed
    bool probed_ = false;
    GraphicsWay way_ = GraphicsWay::none;
    TerminalTraits traits_;
    ProbeReplies replies_;  // what the probe found, keys typed meanwhile taken out
    std::vector<std::uint8_t> shown_picture_;  // what the last picture was made from
    std::vector<Change> changes_;              // of the present being drawn
    Capabilities caps_;
    bool small_updates_ = false;  // the terminal has what the backend's own updates need
    int null_fd_ = -1;            // /dev/null, where curses' copy of a small update goes
    int cursor_visibility_ = -1;  // as last given to curs_set, -1 before the first
    int cursor_row_ = -1;         // where the terminal's cursor is, -1 when not known
    int cursor_column_ = -1;
    int normal_foreground_ = 7;  // the colours of curses' pair 0
    int normal_background_ = 0;
};

}  // namespace vpc
