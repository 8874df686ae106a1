// The virtual PC on a real terminal: video memory shown as code page 437 glyphs in the sixteen
// PC colours through the terminal's terminfo description, keys decoded from its escape sequences.
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keys.h"
#include "platform/screen_writer.h"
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
    void hold_child_screen() override;
    [[noreturn]] void exit_program(const Machine& machine, int status) override;

  private:
    // terminal.cpp: taking the terminal, giving it back.
    void take_terminal();
    void give_back_terminal();
    void send(const std::string& bytes);
    bool too_small() const { return rows_ < screen_rows || columns_ < screen_columns; }
    void read_size();
    // terminal_text.cpp: the text screen and the notice of a window too small.
    void draw_text_screen(const Machine& machine);
    void draw_size_notice();
    // terminal_picture.cpp: the probe, and mode 4 as pixels or cells. The probe is answered
    // while the first screens are drawn; it is settled (waited for, up to its limit) only when
    // its answer is needed: before a picture, before the terminal is given back, and when
    // whether pictures can be shown at all depends on it. The picture is sent when
    // it changed since it was last sent, or whatever it is after the writer forgot the screen
    // (a mode change, a resize, a child program, a stop).
    void settle_probe();
    void take_probe_replies();
    void draw_picture(const Machine& machine);
    void draw_picture_cells(const Machine& machine, CellPattern pattern);
    void send_picture_pixels(const Machine& machine);
    PicturePlacement picture_placement() const;
    // terminal_input.cpp: keys, signals, suspend.
    bool read_input(Machine& machine, int timeout_ms);
    void take_early_keys(Machine& machine);
    void take_keys(Machine& machine, const std::vector<std::uint16_t>& keys);
    void take_resize();
    void stop_for_shell(const Machine& machine);

    std::optional<ScreenWriter> writer_;
    bool active_ = false;       // the terminal is in the backend's modes
    bool handed_over_ = false;  // a child program has the terminal
    bool colour_ = true;
    bool sixteen_colours_ = false;
    bool utf8_ = true;
    int rows_ = 25;
    int columns_ = 80;
    int shown_mode_ = -1;
    bool notice_shown_ = false;
    bool interrupted_ = false;     // Ctrl-C: ends as a hang-up does, the terminal still here
    bool stop_requested_ = false;  // Ctrl-Z
    termios saved_modes_{};
    bool have_saved_modes_ = false;
    KeyDecoder decoder_;
    std::vector<std::uint16_t> early_keys_;  // typed while the terminal was being probed
    bool probed_ = false;
    PendingProbe probe_;
    std::string forced_way_;  // ZOL_GRAPHICS
    GraphicsWay way_ = GraphicsWay::none;
    TerminalTraits traits_;
    ProbeReplies replies_;  // what the probe found, keys typed meanwhile taken out
    std::vector<std::uint8_t> shown_picture_;  // what the last picture was made from
};

}  // namespace vpc
