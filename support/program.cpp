#include "support/program.h"

#include "platform/headless.h"
#include "platform/terminal.h"
#include "platform/vpc.h"
#include "support/screen.h"

int run_program(vpc::Backend& backend, WindowVariant variant, void (*program_main)()) {
    vpc::attach(&backend);
    reset_window_library(variant);
    set_wait_for_space(nullptr);
    int status = -99;
    try {
        program_main();
        vpc::terminate(-99);
    } catch (const vpc::ProgramExit& end) {
        status = end.status;
    } catch (...) {
        reset_window_library(variant);
        vpc::attach(nullptr);
        throw;
    }
    reset_window_library(variant);
    vpc::attach(nullptr);
    return status;
}

int run_on_terminal(WindowVariant variant, void (*program_main)()) {
    static vpc::TerminalBackend terminal;
    return run_program(terminal, variant, program_main);
}

void exit_program(int status) {
    vpc::terminate(status);
}

std::int32_t calendar_time() {
    return vpc::calendar_seconds();
}
std::int64_t clock_milliseconds() {
    return vpc::clock_milliseconds();
}
bool wait_key_for(int timeout_ms) {
    return vpc::wait_key(timeout_ms);
}

void standard_output(std::string_view text) {
    vpc::dos_write(text);
}

void set_video_mode(int mode) {
    vpc::bios_set_mode(mode);
}
void set_background_colour(int colour) {
    vpc::bios_set_background(colour);
}
bool graphics_probe() {
    return vpc::graphics_available();
}

bool print_bytes(std::string_view bytes) {
    return vpc::printer_write(bytes);
}

void set_hangup_routine(void (*routine)()) {
    vpc::set_hangup_handler(routine);
}

int run_child_program(const char* path, const char* const* argv) {
    return vpc::run_child(path, argv);
}

std::uint8_t* graphics_buffer() {
    return vpc::video_segment(vpc::colour_segment);
}

void pause_milliseconds(int ms) {
    vpc::pause(ms);
}
