/*
 * Holds the wording of the manual's opening chapter as one fixed table of paragraphs, read through
 * a single function. The order of the table is the reading order, because an entry with a null
 * heading continues under the heading before it. The first entry therefore has to carry a heading.
 * The prose repeats facts about the programs, such as the 22-character name field, the sixty
 * questions a test and the ZOL_ setting names, and nothing here ties them to the code, so a change
 * in behaviour needs a matching edit here.
 */
#include "tools/make_manual/manual_text.h"

namespace zol {

// The table is a function-local static, built once on the first call; later calls return the same
// vector.
const std::vector<ManualParagraph>& starting_text() {
    // Adjacent literals join with nothing between them, so each piece brings its own space: "holds
    // " and "22 characters" give "holds 22 characters". The comma after a heading matters too:
    // without it heading and text would merge into the heading, leaving the text null.
    static const std::vector<ManualParagraph> text{
        {"Starting ZOL MATH",
         "Open a terminal window of at least 80 columns and 25 rows and type `zolmath`. "
         "The first time, ZOL MATH asks for your name: type it and press Enter (the field holds "
         "22 characters, and the 22nd ends the entry at once). Then the menu comes up. Choose an "
         "option with its letter, or move the X with "
         "the arrow keys and press Enter. Esc on the menu leaves ZOL MATH."},
        {nullptr,
         "Every screen lists its keys along the bottom. In the menu and in Test, Explanation "
         "and Tutorial Mode F1 shows a help page with all of them; Score & Analysis shows its "
         "help when it starts (F9 there for its keys and printing), and the name entry shows "
         "its keys on its own screen. The help pages are printed in this manual too, program "
         "by program, after this chapter."},
        {"Three tests",
         "ZOL MATH holds three practice tests of sixty questions each. `zolmath --test 2` "
         "practises test 2, `zolmath --test 1` goes back to test 1, and `zolmath` alone starts "
         "the test you used last. Each test keeps its own answers, time and name, so taking "
         "test 2 leaves your answers to test 1 as they are. The menu's title says which test "
         "is running (ZOL MATH MENU : TEST #2), and its help (F1) names the others."},
        {"Your folder",
         "ZOL MATH keeps your answers, the time left and your name in a folder of your own: "
         "`~/.local/share/zolmath`, or the folder the setting `ZOL_HOME` names. Each start "
         "brings the questions and help pages there up to date and leaves your answers as they "
         "are. Esc stops a mode and keeps what you have done, so the next start goes on where "
         "you stopped."},
        {"The figures",
         "Some questions come with a figure: the question screen then says <F9> GRAPH, and F9 "
         "shows it until you press the space bar. A terminal that can draw pictures (for "
         "example `xterm -ti vt340` or kitty) shows the figure as it is; other terminals draw "
         "it in small dots (the Linux console in small blocks). Where no picture can be shown, the "
         "question screen says SEE MANUAL "
         "for GRAPH: every figure is printed in the last chapter of this manual, under its "
         "test and question number, with the labels and words the screen writes over it. Some "
         "worked "
         "solutions have a figure too; those are there as well."},
        {nullptr,
         "`zolmath --manual` prints where this manual is on your computer; each figure is also "
         "there as a picture of its own, in the folder figures beside it."},
        {"Settings",
         "You can change three things before starting, in the terminal: `ZOL_HOME` names the "
         "folder to work in; `ZOL_GRAPHICS` chooses how figures are shown (sixel, kitty, "
         "symbols, blocks or none); `ZOL_PRINTER` names a file or device that the printed report "
         "of "
         "Score & Analysis goes to instead of the default printer. For example: "
         "`ZOL_GRAPHICS=symbols zolmath`."},
    };
    // Returned by reference to static storage, so callers may keep it while the program runs.
    return text;
}

}  // namespace zol
