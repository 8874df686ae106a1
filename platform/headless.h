// The virtual PC over memory, for tests: keys and pauses are scripted, the clock and the printer
// are set by the test, the screen is read back as text and attributes, and ending the program
// throws instead of leaving the process.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace vpc {

struct ProgramExit {
    int status;
};

// The program waited for a key that the script does not hold.
struct InputExhausted {};

class HeadlessBackend : public Backend {
  public:
    int mode = 3;
    bool graphics = true;
    std::int64_t now_ms = 1'800'000'000'000;
    std::uint8_t printer = 0x90;
    bool printer_accepts = true;
    std::string printed;
    int presents = 0;
    int suspends = 0;
    int holds = 0;
    // With keep_screens set, the text of every screen shown, in order: what a notice that only
    // flashes between two waits looked like.
    bool keep_screens = false;
    std::vector<std::string> screens;

    // The script, in order: keys, pauses of the user, a hang-up.
    void type(std::uint16_t key);
    void type_text(std::string_view text);
    void pause(std::int64_t ms);
    void hangup();
    bool script_done() const { return script_.empty(); }

    // What the display showed at the last present.
    const Machine& shown() const { return shown_; }
    std::string row_text(int row) const;
    std::string screen_text() const;
    std::uint8_t character(int row, int column) const;
    std::uint8_t attribute(int row, int column) const;

    int start_mode() override { return mode; }
    bool graphics_available() override { return graphics; }
    void present(const Machine& machine) override;
    bool wait_input(Machine& machine, int timeout_ms) override;
    std::int64_t clock_milliseconds() override { return now_ms; }
    std::uint8_t printer_status() override { return printer; }
    bool printer_write(std::string_view bytes) override;
    void suspend() override { ++suspends; }
    void resume(const Machine& machine) override { present(machine); }
    // Takes the next run of typed keys, as a terminal delivers them together.
    void hold_child_screen() override;
    [[noreturn]] void exit_program(const Machine& machine, int status) override;

  private:
    struct Step {
        enum Kind { typed, paused, hung_up } kind;
        std::uint16_t key_code = 0;
        std::int64_t ms = 0;
    };
    std::deque<Step> script_;
    Machine shown_;
};

}  // namespace vpc
