// The virtual PC on a real terminal, through ncursesw: video memory shown as code page 437 glyphs
// in the sixteen PC colours, keys decoded from the terminal's escape sequences.
#pragma once

#include <array>
#include <cstdint>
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
    void draw_text_screen(const Machine& machine);
    void draw_cell(int row, int column, std::uint8_t c, std::uint8_t attribute);
    void draw_glyph(int row, int column, char32_t glyph, int foreground, int background);
    void draw_picture(const Machine& machine);
    int picture_scale() const;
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
    std::vector<std::uint8_t> shown_picture_;  // what the last picture was made from
};

}  // namespace vpc
