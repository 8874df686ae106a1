/*
 * Draws a question record on the text screen: header rows, question text, figure note, answer
 * brackets and boxes of further bank lines. Box sizes and the note's row follow from line counts,
 * and the lines themselves come from the file the walk has loaded. Letters, brackets and mark
 * places are all worked out from the same two column constants, so a change to either moves them
 * together.
 */
#include "shared/question_screen.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <string>

#include "formats/question_tables.h"
#include "shared/answers.h"
#include "shared/text_windows.h"
#include "support/attributes.h"
#include "support/windows.h"

namespace zol::inline shared {

namespace {

constexpr int rule_length = 75;

constexpr int bracket_spacing = 7;
constexpr int first_bracket_column = 2;

// Worked out at compile time: row 21, columns 2, 9, 16, 23, 30 and 37, each the blank between two
// brackets.
constexpr auto bracket_places = [] {
    std::array<MarkPlace, most_answer_brackets> places{};
    for (int k = 0; k < most_answer_brackets; ++k) {
        places[static_cast<std::size_t>(k)] = {answer_bracket_row,
                                               first_bracket_column + bracket_spacing * k};
    }
    return places;
}();

}  // namespace

// The span points into the constant table and so stays valid; count must be from 0 to
// most_answer_brackets, as taking more than the table holds is undefined.
std::span<const MarkPlace> answer_brackets(int count) {
    return std::span<const MarkPlace>(bracket_places).first(static_cast<std::size_t>(count));
}

void open_bank_lines_box(const BankWalk& walk, int n, const char* title, const TextWindowBox& box,
                         int first, int count, int attribute) {
    make_window(n, title, box.top, box.left, box.bottom, box.right, 1);
    show_window(n);
    clear_window(n);
    // A solution or hint box for 0 lines has its top at row 19 and its bottom at row 20, which
    // leaves no row between the borders.
    if (count <= 0) {
        return;
    }
    window_xy(n, 0, 0);
    write_bank_lines(walk, n, first, count, attribute);
}

void close_question_screen(int solution_window, bool& solution_shown) {
    if (solution_shown) {
        close_window(solution_window, 1);
        // Cleared through the reference, so that the next call does not close a solution box that
        // was not opened again.
        solution_shown = false;
    }
    close_window(question_text_window, 1);
}

void write_answer_area(int letter_set, bool with_skip) {
    const int count = with_skip ? most_answer_brackets : letter_answer_brackets;
    const char* const letters = choice_keys(letter_set);
    std::string labels;
    std::string brackets;
    for (int k = 0; k < count; ++k) {
        const int inside = first_bracket_column + bracket_spacing * k;
        // SKIP is wider than a letter and starts one column early, at column 1, directly above its
        // opening bracket.
        if (with_skip && k == 0) {
            labels.resize(static_cast<std::size_t>(inside - 1), ' ');
            labels += "SKIP";
        } else {
            // Growing the string pads it with blanks up to the wanted column: for k = 1 inside is
            // 9, so the letter lands in column 9 and its opening bracket in column 8.
            labels.resize(static_cast<std::size_t>(inside), ' ');
            labels += static_cast<char>(std::toupper(letters[with_skip ? k - 1 : k]));
        }
        brackets.resize(static_cast<std::size_t>(inside - 1), ' ');
        brackets += "[ ]";
    }
    brackets += "  \n";
    write_at(frame_window, answer_bracket_row - 1, 0, labels.c_str(), attr::normal);
    write_at(frame_window, answer_bracket_row, 0, brackets.c_str(), attr::normal);
}

int answer_start_place(const ScoreRecord& scores, int question_number, bool with_skip) {
    const int stored = stored_answer(scores, question_number);
    if (stored < 1 || stored > 5) {
        return 0;
    }
    // Code 3 means the third letter: place 3 when SKIP holds place 0, place 2 when the letters
    // start at 0.
    return with_skip ? stored : stored - 1;
}

void write_question_header(const RecordHeader& header, const char* student_name) {
    char number[16];
    std::snprintf(number, sizeof number, " %02d ", header.question_number);
    write_at(frame_window, 0, 1, "QUESTION: ", attr::normal);
    write_at(frame_window, 0, 11, number, attr::cyan);
    write_at(frame_window, 1, 1, "STUDENT: ", attr::normal);
    window_xy(frame_window, 1, 12);
    window_puts_text(frame_window, student_name, attr::cyan);
    write_at(frame_window, 0, 48, "TOPIC: ", attr::normal);
    // The label fills columns 48 to 54 and the topic starts in 54, over the label's last blank, so
    // the label has to be written first.
    write_at(frame_window, 0, 54, topic_name(header.topic_number), attr::cyan);
    write_at(frame_window, 2, 1, std::string(rule_length, '=').c_str(), attr::normal);
}

void write_bank_lines(const BankWalk& walk, int n, int first, int count, int attribute) {
    for (int k = first; k < first + count; ++k) {
        window_puts(n, walk_line(walk, k), attribute);
    }
}

void open_question_text(const BankWalk& walk, const RecordHeader& header) {
    const TextWindowBox box = question_text_box(header.text_lines);
    make_window(question_text_window, "", box.top, box.left, box.bottom, box.right, 0);
    show_window(question_text_window);
    window_xy(question_text_window, 0, 0);
    // The record's own first line is passed over; its text starts on the line after it.
    write_bank_lines(walk, question_text_window, walk.record_line + 1, header.text_lines,
                     attr::cyan);
}

bool has_figure_note(const RecordHeader& header) {
    return header.graph_number >= 1 && header.graph_number <= last_figure_with_note;
}

void write_figure_note(const RecordHeader& header, bool graphs_unavailable) {
    if (!has_figure_note(header)) {
        return;
    }
    if (graphs_unavailable) {
        write_at(frame_window, header.text_lines + 4, 26, " (SEE MANUAL for GRAPH) ",
                 attr::light_magenta);
    } else {
        write_at(frame_window, header.text_lines + 4, 32, " <F9> GRAPH ", attr::light_magenta);
    }
}

void draw_question_screen(const BankWalk& walk, const RecordHeader& header,
                          const char* student_name, bool graphs_unavailable) {
    write_question_header(header, student_name);
    open_question_text(walk, header);
    // Comes after the text window is opened, because the note's row, text_lines + 4, lies within
    // the rows 4 to text_lines + 5 which that window takes up.
    write_figure_note(header, graphs_unavailable);
}

}  // namespace zol::inline shared
