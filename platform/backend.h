// What a backend sees of the virtual PC, and what it must provide: a display for the video
// memory, a source of keys, a clock, a printer and a way to end the program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vpc {

// Lettering that a mode-4 picture has in its pixels from (x, y) on, in picture colour 1-3.
struct PictureLabel {
    int x = 0;
    int y = 0;
    int colour = 3;
    std::string text;
};

// Where the pages lie in video memory, which covers B000:0000 to B000:FFFF: the text screen of
// the monochrome adapter (mode 7) at offset 0, that of modes 2 and 3 and the mode-4 buffer at
// offset 0x8000 (B800:0000).
constexpr int monochrome_text_mode = 7;
constexpr std::size_t colour_page_offset = 0x8000;
constexpr std::size_t colour_page_size = 0x4000;
constexpr std::size_t text_page_offset(int mode) {
    return mode == monochrome_text_mode ? 0 : colour_page_offset;
}

// The machine's state.
struct Machine {
    std::array<std::uint8_t, 0x10000> video_ram{};
    int mode = 3;
    int start_mode = 3;
    int cursor_row = 0;
    int cursor_column = 0;
    int cursor_start = 6;
    int cursor_end = 7;
    int background = 0;
    std::deque<std::uint16_t> keys;
    // In mode 4, the characters the teletype has drawn, by 40 x 25 text cell (0: none), so that
    // a display without pixels can still show them as text.
    std::array<std::uint8_t, 1000> graphics_text{};
    // In mode 4, the picture's lettering as the program said it drew it, for the same displays.
    std::vector<PictureLabel> picture_labels;

    const std::uint8_t* text_page() const { return video_ram.data() + text_page_offset(mode); }
    const std::uint8_t* cga_buffer() const { return video_ram.data() + colour_page_offset; }
    bool cursor_shown() const { return (cursor_start & 0x20) == 0 && cursor_start <= cursor_end; }
};

class Backend {
  public:
    virtual ~Backend() = default;

    // The BIOS video mode in force when the program starts: 3 on a colour display, 7 on a
    // monochrome one, something else when the display is not an 80 x 25 text screen.
    virtual int start_mode() = 0;
    // Whether the 320 x 200 four-colour mode can be shown.
    virtual bool graphics_available() = 0;

    // Shows the machine's screen; called whenever the program is about to wait.
    virtual void present(const Machine& machine) = 0;
    // Waits up to timeout_ms (negative: without limit) for input and appends the keys to the
    // machine's buffer. Returns false when the user can no longer answer (hang-up, terminate).
    virtual bool wait_input(Machine& machine, int timeout_ms) = 0;

    virtual std::int64_t clock_milliseconds() = 0;

    virtual std::uint8_t printer_status() = 0;
    virtual bool printer_write(std::string_view bytes) = 0;

    // Hands the terminal to a child process and takes it back afterwards.
    virtual void suspend() = 0;
    virtual void resume(const Machine& machine) = 0;
    // Between the two: leaves on the display what the child showed last until a key is pressed
    // (the key is used up; keys typed before this are dropped).
    virtual void hold_child_screen() = 0;

    // Gives the display back and ends the program with the exit status.
    [[noreturn]] virtual void exit_program(const Machine& machine, int status) = 0;
};

}  // namespace vpc
