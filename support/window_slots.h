// The map of the window table's eleven slots (0 to 10): which window each program keeps in which
// slot. The roles several programs share have one slot everywhere; each program's own windows
// follow, under its name, so that a reader sees at once which slots a program has left.
#pragma once

namespace zol::inline support {

// Every program: the full-screen frame with the program's title.
constexpr int frame_window = 0;
// The question programs: the question text, as tall as the text.
constexpr int question_text_window = 1;
// The help pages, made by each program (by the menu's form itself).
constexpr int help_window = 4;
// The question programs: the text screen kept while a figure is shown.
constexpr int graph_save_window = 8;
// Score & Analysis: the printing notice and the printer's messages.
constexpr int printer_window = 9;

}  // namespace zol::inline support

namespace zol::timed_test {
constexpr int status_window = 6;  // SESSION STATUS: the counts and the banners
}  // namespace zol::timed_test

namespace zol::explain {
constexpr int solution_window = 2;
constexpr int notice_window = 3;  // SESSION STATUS: first and last question
constexpr int my_choice_window = 5;
constexpr int correct_choice_window = 6;
constexpr int option_window = 7;  // OPTION SELECTION
constexpr int search_window = 9;  // the "S E A R C H I N G" cover
}  // namespace zol::explain

namespace zol::tutorial {
constexpr int solution_window = 2;
constexpr int hint_window = 3;
constexpr int summary_window = 6;  // SESSION STATUS: the topic summary
}  // namespace zol::tutorial

namespace zol::intro {
constexpr int tour_window = 4;  // the page, titled with its number
}  // namespace zol::intro

namespace zol::setup {
constexpr int name_window = 1;    // the name field
constexpr int notice_window = 9;  // the notices in the middle of the screen
}  // namespace zol::setup
