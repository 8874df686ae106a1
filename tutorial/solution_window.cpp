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
    std::snprintf(run.solution_title, sizeof run.solution_title, "%s%s%s%s%s", " MY CHOICE ",
                  choice_letter(my_answer, letter_set), ":", " CORRECT CHOICE ",
                  choice_letter(correct_answer, letter_set));
    const int attribute = my_answer == correct_answer ? attr::light_green : attr::light_red;
    const TextWindowBox box = tutorial_solution_box(solution_lines);
    make_window(solution_window, run.solution_title, box.top, box.left, box.bottom, box.right, 1);
    show_window(solution_window);
    clear_window(solution_window);
    if (solution_lines <= 0) {
        return;
    }
    window_xy(solution_window, 0, 0);
    // The solution follows the question text in the record.
    write_bank_lines(run.walk, solution_window, run.walk.record_line + run.header.text_lines + 1,
                     solution_lines, attribute);
}

}  // namespace zol::tutorial
