// The suite's speed on this machine, measured on the real programs on their terminal backend in
// an 80 x 25 pseudo-terminal that answers the graphics probe as a terminal without pictures
// would. Prints one line per figure with its target; docs/performance.md records a run.
//
//   zol_speed [seconds of waiting (20)] [repeats (15)]
//
// The programs run in a scratch folder with the shipped data (stand-in banks until the shipped
// ones are in data/). Times are wall-clock times measured by the harness; processor times are
// the program's own, from wait4.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/question_bank.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/vpc.h"
#include "shared/bank_io.h"
#include "tests/robustness/pty_session.h"
#include "tests/robustness/suite_folder.h"

namespace zol {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string f7 = "\x1b[18~", f9 = "\x1b[20~", right = "\x1b[C", left = "\x1b[D";

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Stats {
    double median = 0, worst = 0;
};

Stats stats_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty())
        return {};
    return {values[values.size() / 2], values.back()};
}

bool all_ok = true;

void report(const char* what, double value, const char* unit, double target,
            const char* note = "") {
    const bool ok = target <= 0 || value < target;
    all_ok = all_ok && ok;
    if (target > 0) {
        std::printf("%-58s %10.3f %-6s (target < %g%s) %s\n", what, value, unit, target, note,
                    ok ? "ok" : "MISSED");
    } else {
        std::printf("%-58s %10.3f %-6s %s\n", what, value, unit, note);
    }
}

// The first screen has come once the program has sent something and then nothing for 30 ms;
// the time of its last byte.
double first_screen_ms(PtySession& session, Clock::time_point from) {
    session.wait_for("\x1b", 5000);
    session.wait_quiet(30, 5000);
    return ms_between(from, session.last_byte());
}

// Keys that take a program past its first screen to its end, for the start-up runs.
const char* const end_keys = " \x1b \x1b \x1b";

struct Startable {
    const char* name;
    const char* path;
};

// Processor time while a question waits: a run that waits `seconds` on its first question less
// a run that only starts and ends.
void idle_figures(const fs::path& folder, const char* path, const char* label, double seconds) {
    auto run = [&](double idle) {
        suite::write_bytes(folder / "sm_zol.dat", suite::fresh_score_bytes());
        PtySession session(folder, path);
        session.wait_quiet(50, 5000);
        session.send(" ");
        session.pump(static_cast<int>(300 + idle * 1000));
        session.send("\x1b");
        session.pump(100);
        session.send(" \x1b");
        session.wait_exit(3000);
        return std::pair(session.cpu_seconds(), session.output().size());
    };
    // The cheapest of three runs that only start and end, so start-up noise is not counted as
    // waiting.
    auto base = run(0);
    for (int k = 0; k < 2; ++k) {
        const auto again = run(0);
        if (again.first < base.first)
            base = again;
    }
    const auto idle = run(seconds);
    const double per_minute_ms = (idle.first - base.first) / seconds * 60e3;
    char what[96];
    std::snprintf(what, sizeof what, "%s: CPU per minute waiting on a question", label);
    report(what, per_minute_ms / 600.0, "%core", 0.1);
    std::snprintf(what, sizeof what, "%s:   the same in milliseconds of CPU", label);
    report(what, per_minute_ms, "ms", 0);
    std::snprintf(what, sizeof what, "%s:   bytes to the terminal per second waiting", label);
    report(what, double(idle.second - base.second) / seconds, "bytes", 0);
}

// The first question with a figure, read from the folder's banks with the programs' own reader.
int first_figure_question(const fs::path& folder) {
    vpc::HeadlessBackend pc;
    vpc::attach(&pc);
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    std::vector<BankLine> buffer(bank_slots);
    std::int16_t question_start[16] = {};
    int found = 0;
    for (int bank = 1; bank <= 4 && found == 0; ++bank) {
        read_bank_file(buffer.data(), bank_file_names[bank], question_start);
        for (int record = 0; record < 15 && found == 0; ++record) {
            const RecordHeader h =
                read_record_header(bank_line(buffer.data(), question_start[record]));
            if (question_start[record] != 0 && h.graph_number >= 1 && h.graph_number <= 10)
                found = h.question_number;
        }
    }
    fs::current_path(previous);
    vpc::attach(nullptr);
    return found;
}

// A score file whose first open question is `question`.
std::string scores_from(int question) {
    std::string bytes = suite::fresh_score_bytes();
    for (int q = 1; q < question; ++q)
        bytes[bytes.size() - 60 + q - 1] = '1';
    return bytes;
}

// Bytes sent for single keys on a question screen, once the output has settled. Every update
// begins with a cursor move, so the quiet wait starts once that has come: a key that saves the
// score file first (Enter) may take longer than the quiet time to answer on a busy disk.
double bytes_for(PtySession& session, const std::string& key) {
    session.wait_quiet(60, 3000);
    const std::size_t before = session.output().size();
    session.send(key);
    session.wait_for("\x1b", 3000, before);
    session.mark();
    session.wait_quiet(60, 3000);
    return double(session.output().size() - before);
}

void screen_bytes(const fs::path& folder, const char* term) {
    const int figure_question = first_figure_question(folder);
    suite::write_bytes(folder / "sm_zol.dat", scores_from(figure_question - 1));
    PtySession session(folder, ZL2_M, {std::string("TERM=") + term});
    session.wait_quiet(60, 5000);
    session.send(" ");
    session.wait_quiet(60, 3000);
    session.send(f7);  // the clock hidden, so its ticks do not count
    std::vector<double> moves;
    for (int k = 0; k < 5; ++k)
        moves.push_back(bytes_for(session, right));
    for (int k = 0; k < 5; ++k)
        moves.push_back(bytes_for(session, left));
    // Enter takes the question before the figure's to the figure's.
    const double new_question = bytes_for(session, "\r");
    // A resize repaints everything; the repaint at 80 x 25 is the reference.
    const std::size_t before_wider = session.output().size();
    session.resize(25, 81);
    session.wait_for("\x1b", 3000, before_wider);
    session.mark();
    session.wait_quiet(60, 3000);
    const std::size_t before = session.output().size();
    session.resize(25, 80);
    session.wait_for("\x1b", 3000, before);
    session.mark();
    session.wait_quiet(60, 3000);
    const double repaint = double(session.output().size() - before);
    const double figure = bytes_for(session, f9);
    session.send(" ");
    session.wait_quiet(60, 3000);
    session.send("\x1b");
    session.wait_exit(3000);

    char what[96];
    const Stats m = stats_of(moves);
    std::snprintf(what, sizeof what, "%s: bytes to move the mark one place (worst)", term);
    report(what, m.worst, "bytes", 40);
    std::snprintf(what, sizeof what, "%s:   median of ten moves", term);
    report(what, m.median, "bytes", 0);
    std::snprintf(what, sizeof what, "%s: bytes to draw the next question", term);
    report(what, new_question, "bytes", repaint, " = one full repaint");
    std::snprintf(what, sizeof what, "%s:   one full 80 x 25 repaint", term);
    report(what, repaint, "bytes", 0);
    std::snprintf(what, sizeof what, "%s:   a figure in symbols (F9)", term);
    report(what, figure, "bytes", 0);
}

// One start of a program to its first screen, ended then with the keys that take it to its end.
double one_start(const fs::path& folder, const char* path) {
    suite::write_bytes(folder / "sm_zol.dat", suite::fresh_score_bytes());
    // The menu's first screen is its logo, which then stands for five seconds.
    PtySession session(folder, path);
    const double ms = first_screen_ms(session, session.start_time());
    session.send(end_keys);
    if (session.wait_exit(300) == -1)
        session.kill(SIGKILL);
    session.wait_exit(1000);
    return ms;
}

// Each program's starts alternate with starts of the floor program (bare ncurses drawing one
// coloured screen), so both see the same load on the machine.
void start_times(const fs::path& folder, int repeats) {
    const Startable programs[] = {{"zl2_m", ZL2_M},   {"zl2_mt", ZL2_MT}, {"zl2_mx", ZL2_MX},
                                  {"zol_ms", ZOL_MS}, {"zm_set", ZM_SET}, {"menu", MENU}};
    constexpr double most_over_floor = 1.2;
    for (const Startable& p : programs) {
        std::vector<double> times;
        std::vector<double> floor_times;
        for (int k = 0; k < repeats; ++k) {
            floor_times.push_back(one_start(folder, FLOOR));
            times.push_back(one_start(folder, p.path));
        }
        const Stats s = stats_of(times);
        const Stats f = stats_of(floor_times);
        char what[96];
        std::snprintf(what, sizeof what, "%s: start to first screen (worst of %d)", p.name,
                      repeats);
        report(what, s.worst, "ms", 20);
        std::snprintf(what, sizeof what, "%s:   median", p.name);
        report(what, s.median, "ms", 0);
        std::snprintf(what, sizeof what, "%s:   floor program's median beside it", p.name);
        report(what, f.median, "ms", 0);
        std::snprintf(what, sizeof what, "%s:   median over the floor's", p.name);
        report(what, s.median / f.median, "times", most_over_floor);
    }
}

void menu_to_child(const fs::path& folder, int repeats) {
    for (const char* name : {"zl2_m", "zl2_mt"}) {
        const std::string link = folder / name;
        fs::remove(link);
        fs::create_symlink(std::string(name) == "zl2_m" ? ZL2_M : ZL2_MT, link);
    }
    struct Choice {
        const char* key;
        const char* child;
        const char* title;
    };
    for (const Choice& choice :
         {Choice{"b", "zl2_m", "Test Mode]"}, Choice{"d", "zl2_mt", "Tutorial Mode]"}}) {
        suite::write_bytes(folder / "sm_zol.dat", suite::fresh_score_bytes());
        // No logo: the menu's own start is not what this measures.
        PtySession session(folder, MENU, {"ZOL_GRAPHICS=none"});
        session.wait_quiet(60, 5000);
        session.send(" ");
        std::vector<double> times;
        for (int k = 0; k < repeats; ++k) {
            session.wait_quiet(60, 5000);
            const std::size_t from = session.output().size();
            const auto chosen = Clock::now();
            session.send(choice.key);
            if (!session.wait_for(choice.title, 5000, from)) {
                std::printf("%s did not start from the menu\n", choice.child);
                all_ok = false;
                break;
            }
            session.wait_quiet(30, 5000);
            times.push_back(ms_between(chosen, session.last_byte()));
            // The instructions, then Esc on the question: back to the menu, waited for longer
            // than the Esc wait, so the next choice is not read as Alt with it.
            session.send(" ");
            session.wait_quiet(60, 3000);
            session.send("\x1b");
            session.wait_quiet(vpc::default_esc_delay_ms + 60, 3000);
        }
        session.wait_quiet(60, 3000);
        session.send("\x1b");
        session.wait_exit(3000);
        const Stats s = stats_of(times);
        char what[96];
        std::snprintf(what, sizeof what, "menu choice %s to %s's first screen (worst of %zu)",
                      choice.key, choice.child, times.size());
        report(what, s.worst, "ms", 50);
        std::snprintf(what, sizeof what, "  median");
        report(what, s.median, "ms", 0);
    }
}

void figure_times(const fs::path& folder, int repeats) {
    suite::write_bytes(folder / "sm_zol.dat", scores_from(first_figure_question(folder)));
    PtySession session(folder, ZL2_MT);
    session.wait_quiet(60, 5000);
    session.send(" ");
    std::vector<double> shown, back;
    for (int k = 0; k < repeats; ++k) {
        session.wait_quiet(60, 3000);
        auto t = Clock::now();
        session.send(f9);
        session.mark();
        session.wait_quiet(30, 3000);
        shown.push_back(ms_between(t, session.last_byte()));
        t = Clock::now();
        session.send(" ");
        session.mark();
        session.wait_quiet(30, 3000);
        back.push_back(ms_between(t, session.last_byte()));
    }
    session.send("\x1b");
    session.wait_exit(3000);
    report("F9 to the figure on the screen, in symbols (median)", stats_of(shown).median, "ms", 0);
    report("F9 to the figure on the screen, in symbols (worst)", stats_of(shown).worst, "ms", 0);
    report("space bar back to the question (median)", stats_of(back).median, "ms", 0);
}

// Loading a bank file in the program's own reader, in this process.
void bank_load_time(const fs::path& folder) {
    vpc::HeadlessBackend pc;
    vpc::attach(&pc);
    BankLine* buffer = new BankLine[bank_slots]{};
    std::int16_t question_start[16] = {};
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    const int loads = 2000;
    const auto t = Clock::now();
    for (int k = 0; k < loads; ++k)
        read_bank_file(buffer, bank_file_names[1 + k % 4], question_start);
    const double each = ms_between(t, Clock::now()) / loads;
    fs::current_path(previous);
    delete[] buffer;
    vpc::attach(nullptr);
    report("read_bank_file of one bank file (mean of 2000)", each, "ms", 0,
           suite::shipped_banks_present() ? "" : " (stand-in banks)");
}

}  // namespace

}  // namespace zol

using namespace zol;

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 15;
    suite::TemporaryFolder folder{"zol-speed"};
    suite::fill_folder(folder.path());
    std::printf("banks: %s\n", suite::shipped_banks_present() ? "shipped" : "stand-in");

    idle_figures(folder.path(), ZL2_M, "Test Mode, clock running", seconds);
    idle_figures(folder.path(), ZL2_MT, "Tutorial Mode", seconds);
    screen_bytes(folder.path(), "xterm-256color");
    screen_bytes(folder.path(), "tmux-256color");
    start_times(folder.path(), repeats);
    menu_to_child(folder.path(), repeats);
    figure_times(folder.path(), repeats);
    bank_load_time(folder.path());
    std::printf("%s\n", all_ok ? "every target met" : "a target was missed");
    return all_ok ? 0 : 1;
}
