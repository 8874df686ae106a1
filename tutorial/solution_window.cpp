/*
 * Opens the solution box once a question is answered. The title pairs the student's letter with
 * the correct one, the colour gives the verdict, and the body is read from the bank lines behind
 * the question text.
 */
#include "tutorial/solution_window.h"

#include <cstdio>

#include "formats/question_tables.h"
#include "shared/answers.h"
#include "shared/question_screen.h"
#include "shared/text_windows.h"
#include "support/attributes.h"
#include "support/windows.h"

namespace zol::tutorial {

void show_solution(TutorialRun& run, int solution_lines, int my_answer, int correct_answer) {
    const int letter_set = run.header.letter_set;
    char title[40];
    // The fixed parts take 28 characters, which leaves 11 for both letters before snprintf would
    // cut the title.
    std::snprintf(title, sizeof title, "%s%s%s%s%s", " MY CHOICE ",
                  choice_letter(my_answer, letter_set), ":", " CORRECT CHOICE ",
                  choice_letter(correct_answer, letter_set));
    const int attribute = my_answer == correct_answer ? attr::light_green : attr::light_red;
    // The solution follows the question text in the record.
    open_bank_lines_box(run.walk, solution_window, title, tutorial_solution_box(solution_lines),
                        run.walk.record_line + run.header.text_lines + 1, solution_lines,
                        attribute);
}

}  // namespace zol::tutorial
