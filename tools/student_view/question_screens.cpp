// question_screens FOLDER OUT
//
// Writes the screens a student meets in one form's folder as text, drawn by the programs' own
// question screen on a headless virtual PC: OUT/questions/qNN.txt, each question as Test Mode
// shows it (the header, the text and its choices, the figure note; no key, no solution), and
// OUT/solutions/qNN.txt, the same screen with Explanation Mode's solution window open. The
// figures go to OUT/figures.txt, one "QUESTION GRAPH" line each, for the PNGs.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/vpc.h"
#include "shared/bank_walk.h"
#include "shared/help_pages.h"
#include "shared/question_program.h"
#include "shared/question_screen.h"
#include "shared/text_windows.h"
#include "support/attributes.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol {

namespace {

namespace fs = std::filesystem;

constexpr int solution_window = 2;
// The name shown on the header's STUDENT row.
constexpr const char* solver_name = "BLIND SOLVER";

// The 80 x 25 screen as UTF-8 text, one line a row, trailing blanks dropped.
std::string screen_as_text() {
    std::string text;
    for (int r = 0; r < 25; ++r) {
        std::string row;
        for (int c = 0; c < screen_columns; ++c) {
            vpc::append_utf8(
                row, vpc::cp437_to_unicode(screen_base[r * bytes_per_row + c * bytes_per_cell]));
        }
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + "\n";
    }
    return text;
}

bool write_text(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "question_screens: " << path.string() << ": cannot write\n";
    }
    return static_cast<bool>(out);
}

std::string numbered(int question) {
    char name[16];
    std::snprintf(name, sizeof name, "q%02d.txt", question);
    return name;
}

int write_screens(const fs::path& out) {
    vpc::HeadlessBackend pc;
    vpc::attach(&pc);
    // The question programs' windows turn the bank's ~ markup into symbols (~8 a root sign).
    reset_window_library(question_windows);
    BankWalk walk;
    HelpTable help;
    begin_question_program(walk, help, "zol_m.hlp", "");
    show_window(frame_window);
    std::ofstream figures(out / "figures.txt", std::ios::trunc);
    bool written = static_cast<bool>(figures);
    for (int q = 1; q <= question_count && written; ++q) {
        walk_to_question(walk, q);
        const RecordHeader h = current_header(walk);
        draw_question_screen(walk, h, solver_name, false);
        written = write_text(out / "questions" / numbered(q), screen_as_text());

        const TextWindowBox box = explanation_solution_box(h.solution_lines);
        make_window(solution_window, " SOLUTION ", box.top, box.left, box.bottom, box.right, 1);
        show_window(solution_window);
        clear_window(solution_window);
        window_xy(solution_window, 0, 0);
        write_bank_lines(walk, solution_window, walk.record_line + h.text_lines + 1,
                         h.solution_lines, attr::light_green);
        written = written && write_text(out / "solutions" / numbered(q), screen_as_text());
        close_window(solution_window, 1);
        close_window(question_text_window, 1);
        if (h.graph_number != 0) {
            figures << q << ' ' << h.graph_number << '\n';
        }
    }
    figures.close();
    vpc::attach(nullptr);
    return written && figures ? 0 : 1;
}

}  // namespace

}  // namespace zol

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 3) {
        std::cerr << "usage: question_screens FOLDER OUT\n";
        return 2;
    }
    const fs::path out = fs::absolute(argv[2]);
    std::error_code error;
    fs::create_directories(out / "questions", error);
    fs::create_directories(out / "solutions", error);
    fs::current_path(argv[1], error);
    if (error) {
        std::cerr << "question_screens: " << argv[1] << ": " << error.message() << "\n";
        return 1;
    }
    return zol::write_screens(out);
}
