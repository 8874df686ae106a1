#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "formats/score_file.h"
#include "formats/student_name.h"
#include "platform/vpc.h"
#include "setup/setup_run.h"
#include "shared/program_start.h"
#include "shared/score_io.h"
#include "support/attributes.h"
#include "support/exit_status.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::setup {

namespace {

// The name entry has no help pages.
constexpr ProgramFace clear_file_face = {" ZOL MATH - [Clear Score File] ", nullptr, 0, false};
constexpr ProgramFace first_use_face = {" ZOL MATH - [Student Name] ", nullptr, 0, false};

constexpr const char* explanation[10] = {
    "This function allows the user to clear the score file of any\n",
    "\n",
    "previously entered data.\n",
    "\n",
    "It will also reset the timer to %d minutes.\n",  // the test's minutes, see timer_line
    "\n",
    "\n",
    "Enter 'Y' to clear score file and enter your name, or enter 'N'\n",
    "\n",
    "to return to the Menu without changing the score file.\n",
};

// What a new student reads above the name field.
constexpr const char* welcome[3] = {
    "Welcome to ZOL MATH.\n",
    "\n",
    "Type your name and press Enter; the Menu comes next.  <ESC> leaves.\n",
};

// The screen both forms share: window 0 with its title and text, the notice window 9 and the
// name field, window 1.
template <int lines>
void build_frame(const char* title, const char* const (&text)[lines]) {
    open_frame(title);
    make_window(notice_window, "", 1, 1, 23, 77, 0);
    make_window(name_window, "", 21, 37, 23, 60, 0);
    show_window(frame_window);
    for (int k = 0; k < lines; ++k) {
        window_xy(frame_window, 5 + k, 8);
        window_puts(frame_window, text[k], attr::cyan);
    }
}

// The timed test's seconds in the fresh file: the hour, or the extra time the launcher's
// setting gives this student.
int fresh_test_time() {
    return fresh_time_for(std::getenv(test_minutes_variable));
}

void build_screen() {
    // The timer line names the minutes the fresh file will give.
    constexpr int timer_line = 4;
    char timer_text[64];
    std::snprintf(timer_text, sizeof timer_text, explanation[timer_line], fresh_test_time() / 60);
    const char* text[std::size(explanation)];
    std::copy(std::begin(explanation), std::end(explanation), text);
    text[timer_line] = timer_text;
    build_frame(clear_file_face.frame_title, text);
    window_xy(frame_window, 21, 0);
    window_puts(frame_window, " Clear score file : No[ ]  or  Yes[ ] ", attr::normal);
}

// A notice in window 9, centred on the screen.
void show_notice(const char* text) {
    show_window(notice_window);
    window_xy(notice_window, 12, 30);
    window_puts(notice_window, text, attr::light_red);
}

// Puts a name into the field as if it had been typed, so the student can take it with Enter or
// change it.
void fill_name(SetupRun& run, const std::string& name) {
    const WindowRecord& field = window_state(name_window);
    for (const char c : name) {
        put_char_at(field.top + 1, field.left + 1 + run.typed_count, c, attr::normal);
        run.typed_name[run.typed_count++] = c;
    }
    window_xy(name_window, 0, run.typed_count);
}

// Shows the name field, filled in with `given`, and reads a name into it; false for Enter on
// an empty field.
bool take_name(SetupRun& run, const std::string& given = {}) {
    run.typed_count = 0;
    std::memset(run.typed_name, 0, sizeof run.typed_name);
    show_window(name_window);
    window_xy(frame_window, 21, 17);
    window_puts(frame_window, "Enter Student Name: ", attr::normal);
    fill_name(run, given);
    return read_student_name(run);
}

// The name someone who started the suite already gave (the classroom server passes the
// account's), as far as the field and the code page take it.
std::string given_name() {
    const char* given = std::getenv(given_name_variable);
    return given != nullptr ? name_from_utf8(given) : std::string();
}

void write_fresh_file(const SetupRun& run) {
    clear_window(frame_window);
    show_notice("U P D A T I N G");
    ScoreRecord record = fresh_scores(run.name_to_write, fresh_test_time());
    write_scores(record, ScoreStatus::as_set);
    vpc::terminate(exit_normal);
}

}  // namespace

void setup_first_use_main() {
    SetupRun run;
    begin_program(first_use_face);
    build_frame(first_use_face.frame_title, welcome);
    // There is nothing to go back to: Enter on an empty field waits for the name.
    std::string given = given_name();
    while (!take_name(run, given)) {
        given.clear();
        close_window(name_window, 0);
    }
    write_fresh_file(run);
}

void setup_main() {
    SetupRun run;
    begin_program(clear_file_face);

    for (;;) {
        build_screen();
        if (select_no_yes() == 0) {
            vpc::terminate(exit_normal);
        }
        clear_window(frame_window);
        show_notice("C L E A R I N G");
        // Only a flash, but it must reach the screen before the window closes again.
        vpc::show_screen();
        close_window(notice_window, 0);

        if (take_name(run)) {
            break;
        }
        // Enter on an empty field: the explanation and the question come back.
        close_window(name_window, 1);
        close_window(notice_window, 1);
        close_window(frame_window, 1);
    }

    write_fresh_file(run);
}

}  // namespace zol::setup
