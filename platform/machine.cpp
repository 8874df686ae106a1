/*
 * Keeps one emulated PC in file-level state and offers BIOS- and DOS-style calls on it, leaving
 * display, input, clock and printer to the attached Backend. Output calls change only the_machine;
 * the backend is given it to present when the program waits for input, uses the printer or calls
 * show_screen. Key calls look at the queue in the_machine first and go through wait_for_input when
 * it is empty. A non-null backend must be attached before any call that waits, shows or asks the
 * time.
 */
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/graphics_text.h"
#include "platform/teletype.h"
#include "platform/vpc.h"

namespace vpc {

namespace {

Machine the_machine;
Backend* the_backend = nullptr;
HangupHandler hangup_handler = nullptr;

// The address follows the current mode, so a pointer taken before a mode change may point at the
// wrong page.
std::uint8_t* text_page() {
    return the_machine.video_ram.data() + text_page_offset(the_machine.mode);
}

void clear_for_mode(int mode) {
    if (mode == 4 || mode == 5 || mode == 6) {
        std::memset(the_machine.video_ram.data() + colour_page_offset, 0, colour_page_size);
        the_machine.graphics_text.fill(0);
        the_machine.picture_labels.clear();
        return;
    }
    std::uint8_t* page = the_machine.video_ram.data() + text_page_offset(mode);
    // A text cell is two bytes, character then attribute; 7 is light grey on black.
    for (int i = 0; i < text_bytes; i += 2) {
        page[i] = ' ';
        page[i + 1] = 7;
    }
}

// Every wait first shows the screen: that is the only moment the display needs to be current.
bool wait_for_input(int timeout_ms) {
    the_backend->present(the_machine);
    // False from the backend means the input is gone: the handler runs once, then terminate ends
    // the program, so the return below is reached only after a successful wait.
    if (!the_backend->wait_input(the_machine, timeout_ms)) {
        if (hangup_handler != nullptr) {
            const HangupHandler handler = std::move(hangup_handler);
            hangup_handler =
                nullptr;  // a second hang-up during the handler's own waits ends at once
            handler();
        }
        terminate(-99);
    }
    return !the_machine.keys.empty();
}

}  // namespace

// Resets the whole machine and drops the hang-up handler, so a handler has to be set after
// attaching. Null detaches and leaves a default machine.
void attach(Backend* backend) {
    the_backend = backend;
    the_machine = Machine{};
    hangup_handler = nullptr;
    if (backend != nullptr) {
        the_machine.start_mode = backend->start_mode();
        the_machine.mode = the_machine.start_mode;
        clear_for_mode(the_machine.mode);
    }
}

Backend& backend() {
    return *the_backend;
}
const Machine& machine() {
    return the_machine;
}

// A segment counts 16-byte steps, hence the shift: mono_segment + 0x800 gives offset 0x8000.
// Segments below mono_segment are not valid here.
std::uint8_t* video_segment(std::uint16_t segment) {
    return the_machine.video_ram.data() + (static_cast<std::size_t>(segment - mono_segment) << 4);
}

void bios_set_mode(int mode) {
    the_machine.mode = mode;
    the_machine.cursor_row = 0;
    the_machine.cursor_column = 0;
    the_machine.background = 0;
    clear_for_mode(mode);
}

int bios_get_mode() {
    return the_machine.mode;
}

void bios_set_cursor(int row, int column) {
    the_machine.cursor_row = row;
    the_machine.cursor_column = column;
    keep_cursor_on_page(the_machine);
}

int bios_cursor_row() {
    return the_machine.cursor_row;
}
int bios_cursor_column() {
    return the_machine.cursor_column;
}

void bios_set_cursor_shape(int start_line, int end_line) {
    the_machine.cursor_start = start_line;
    the_machine.cursor_end = end_line;
}

void bios_scroll_up(int lines, int top, int left, int bottom, int right, std::uint8_t fill) {
    if (the_machine.mode == 4) {
        scroll_graphics_window(the_machine, lines, top, left, bottom, right);
        return;
    }
    scroll_text_window(text_page(), lines, top, left, bottom, right, fill);
}

void bios_set_background(int colour) {
    the_machine.background = colour & 0x0F;
}

void bios_teletype(char c) {
    teletype_output(the_machine, static_cast<std::uint8_t>(c));
}

// The colour wraps to 0-3 (5 becomes 1), and the text is copied, so the caller's view may end
// afterwards.
void label_picture(int x, int y, int colour, std::string_view text) {
    the_machine.picture_labels.push_back({x, y, colour & 3, std::string(text)});
}

bool graphics_available() {
    return the_backend->graphics_available();
}

void dos_write(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            bios_teletype('\r');
        }
        bios_teletype(c);
    }
}

std::uint16_t bios_read_key() {
    // A wait can end without a key, so it is repeated until one is queued.
    while (the_machine.keys.empty()) {
        wait_for_input(-1);
    }
    const std::uint16_t key = the_machine.keys.front();
    the_machine.keys.pop_front();
    return key;
}

bool bios_key_waiting() {
    return !the_machine.keys.empty() || wait_for_input(0);
}

bool wait_key(int timeout_ms) {
    if (!the_machine.keys.empty()) {
        return true;
    }
    // A negative timeout becomes a plain poll, since -1 is what bios_read_key passes to wait for a
    // key.
    return wait_for_input(timeout_ms < 0 ? 0 : timeout_ms);
}

void pause(int ms) {
    // The end is fixed once and the rest recomputed, so a key does not shorten the pause: if a 100
    // ms wait returns after 30, the next asks for 70. Keys stay queued.
    const std::int64_t end = the_backend->clock_milliseconds() + ms;
    for (std::int64_t now = the_backend->clock_milliseconds(); now < end;
         now = the_backend->clock_milliseconds()) {
        wait_for_input(static_cast<int>(end - now));
    }
}

void flush_keys() {
    // Bounded so that a terminal pouring out bytes cannot keep the program here.
    constexpr int most_rounds = 64;
    for (int round = 0; round < most_rounds; ++round) {
        the_machine.keys.clear();
        if (!wait_for_input(0)) {
            return;
        }
    }
    // Drops what the last round's wait brought in.
    the_machine.keys.clear();
}

std::int32_t calendar_seconds() {
    return static_cast<std::int32_t>(the_backend->clock_milliseconds() / 1000);
}

std::int64_t clock_milliseconds() {
    return the_backend->clock_milliseconds();
}

void show_screen() {
    the_backend->present(the_machine);
}

// A printer may take seconds to answer or to take the report.
std::uint8_t printer_status() {
    show_screen();
    return the_backend->printer_status();
}
bool printer_write(std::string_view bytes) {
    show_screen();
    return the_backend->printer_write(bytes);
}

void set_hangup_handler(HangupHandler handler) {
    hangup_handler = std::move(handler);
}

void terminate(int status) {
    // The handler may hold the program's run, which does not outlive the program.
    hangup_handler = nullptr;
    the_backend->exit_program(the_machine, status);
    // wait_for_input relies on this function not returning.
    std::abort();  // a backend's exit never comes back
}

}  // namespace vpc
