/*
 * Plays the user, screen, clock and printer from memory. The script calls append steps to a queue,
 * and wait_input takes them from the front, putting keys into the machine or moving now_ms on, so
 * time passes only as waits consume it. present copies the machine into shown_, and the text and
 * attribute readers look at that copy alone. Running out of script and ending the program both
 * leave by an exception.
 */
#include "platform/headless.h"

#include "platform/keys.h"

namespace vpc {

void HeadlessBackend::type(std::uint16_t key_code) {
    script_.push_back({Step::typed, key_code, 0});
}

void HeadlessBackend::type_text(std::string_view text) {
    for (char c : text) {
        type(ascii_key(static_cast<std::uint8_t>(c)));
    }
}

void HeadlessBackend::pause(std::int64_t ms) {
    script_.push_back({Step::paused, 0, ms});
}

void HeadlessBackend::hangup() {
    script_.push_back({Step::hung_up, 0, 0});
}

// A cell is two bytes, character then attribute: row 1, column 2 is at bytes 164 and 165. The
// indexes are not checked, so rows must be 0 to 24 and columns 0 to 79.
std::uint8_t HeadlessBackend::character(int row, int column) const {
    return shown_.text_page()[(row * 80 + column) * 2];
}

std::uint8_t HeadlessBackend::attribute(int row, int column) const {
    return shown_.text_page()[(row * 80 + column) * 2 + 1];
}

// Always 80 raw video memory bytes, trailing blanks included and not converted to UTF-8.
std::string HeadlessBackend::row_text(int row) const {
    std::string text;
    for (int column = 0; column < 80; ++column) {
        text += static_cast<char>(character(row, column));
    }
    return text;
}

std::string HeadlessBackend::screen_text() const {
    std::string text;
    for (int row = 0; row < 25; ++row) {
        text += row_text(row);
        text += '\n';
    }
    return text;
}

void HeadlessBackend::present(const Machine& machine) {
    // The copy comes first because screen_text reads shown_.
    shown_ = machine;
    ++presents;
    if (keep_screens)
        screens.push_back(screen_text());
}

// Keys typed together arrive together, as they would from a terminal; a pause lets the clock
// run for as long as the program is willing to wait.
bool HeadlessBackend::wait_input(Machine& machine, int timeout_ms) {
    // What is left of the timeout. A negative timeout waits without limit, and the budget is then
    // never consulted.
    std::int64_t budget = timeout_ms;
    while (!script_.empty()) {
        Step& step = script_.front();
        if (step.kind == Step::hung_up) {
            script_.pop_front();
            return false;
        }
        if (step.kind == Step::typed) {
            while (!script_.empty() && script_.front().kind == Step::typed) {
                machine.keys.push_back(script_.front().key_code);
                script_.pop_front();
            }
            return true;
        }
        // A pause of 250 against a timeout of 100 moves the clock by 100, leaves 150 for later
        // waits and returns without a key. A pause of 30 is used up instead, and the keys after it
        // arrive in this same wait.
        if (timeout_ms >= 0 && step.ms > budget) {
            now_ms += budget;
            step.ms -= budget;
            return true;
        }
        now_ms += step.ms;
        budget -= step.ms;
        script_.pop_front();
    }
    // An endless wait on an empty script could never finish, so it throws; a limited one just runs
    // out its time.
    if (timeout_ms < 0) {
        throw InputExhausted{};
    }
    now_ms += budget;
    return true;
}

void HeadlessBackend::hold_child_screen() {
    ++holds;
    // The keys that dismiss the held screen go to a throwaway machine, so the program never
    // receives them.
    Machine unseen;
    if (!wait_input(unseen, -1)) {
        return;  // a hang-up: the program sees it at its next wait
    }
}

bool HeadlessBackend::printer_write(std::string_view bytes) {
    if (!printer_accepts) {
        return false;
    }
    printed.append(bytes);
    return true;
}

void HeadlessBackend::exit_program(const Machine& machine, int status) {
    // Shown before the throw, so that the final screen can still be read after ProgramExit is
    // caught.
    present(machine);
    throw ProgramExit{status};
}

}  // namespace vpc
