#include "explain/explain_run.h"
#include "formats/question_tables.h"
#include "shared/question_screen.h"
#include "support/attributes.h"
#include "support/windows.h"

namespace zol::explain {

namespace {

// By answer code plus the letter-set offset; entry 0 stands for a question without a choice.
const char* const short_letters[11] = {"skipped ", "A ", "B ", "C ", "D ", "E ",
                                       "F ",       "G ", "H ", "J ", "K "};
const char* const padded_letters[11] = {" skipped", "    A ", "    B ", "    C ",
                                        "    D ",   "    E ", "    F ", "    G ",
                                        "    H ",   "    J ", "    K "};

// Codes 0 and 9, and the 6 to 8 that only an edited score file can hold, all read as skipped.
int letter_index(int code, int offset) {
    return code >= 1 && code <= 5 ? code + offset : 0;
}

}  // namespace

void show_choices(const RecordHeader& h, int correct_answer, int answer_code) {
    const int offset = letter_set_offset(h.letter_set);
    clear_window(my_choice_window);
    clear_window(correct_choice_window);
    window_xy(question_text_window, h.key_row, h.key_column);
    window_puts(question_text_window, short_letters[letter_index(correct_answer, offset)],
                attr::reverse);
    const int colour = answer_code == correct_answer ? attr::light_green : attr::light_red;
    window_xy(my_choice_window, 0, 1);
    window_puts(my_choice_window, padded_letters[letter_index(answer_code, offset)], colour);
    window_xy(correct_choice_window, 0, 4);
    window_puts(correct_choice_window, padded_letters[letter_index(correct_answer, offset)],
                colour);
}

}  // namespace zol::explain
