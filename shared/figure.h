// A question's figure, shown full screen in the 320 x 200 four-colour mode with its captions,
// until the space bar brings the text screen back exactly as it was.
#pragma once

#include <span>
#include <string_view>

#include "formats/graph_records.h"
#include "support/window_slots.h"

namespace zol::inline shared {

// The three question programs differ only in which graph numbers have files and captions and in
// the length of the prompt.
enum class GraphProgram { test, explanation, tutorial };

// The graph save window, made once at start-up by each question program.
void make_graph_save_window();

// The file name for a graph number within the program's table (1-10 in Test Mode, 1-24 in the
// others); nullptr beyond it.
const char* graph_file_name(GraphProgram program, int graph_number);

// F9 on a question screen: the figure of `graph_number` where there is one to show, that is a
// number from 1 to `last_offered` (the figures the screen offers) that the program has a file
// for, on a terminal that shows pictures; any other number does nothing.
void show_figure_on_request(GraphProgram program, int graph_number, int last_offered,
                            int question_number, bool graphs_unavailable);

// Shows the picture with the question number line and the captions, waits for the space bar
// and restores the text screen. Fatal with label "LOAD_GRAPH" when the file cannot be opened.
void load_graph(const char* file_name, int graph_number, int question_number, GraphProgram program);
// The picture file's records drawn into the mode-4 screen, with the captions: the picture's
// own when it carries any, else the built-in ones of its graph number.
void show_graph_bytes(std::string_view bytes, int graph_number, int question_number,
                      GraphProgram program);
// The question number line and `captions`, which a graph beyond the program's table goes
// without.
void show_graph_captions(std::span<const PictureCaption> captions, int graph_number,
                         int question_number, GraphProgram program);
void wait_graph_space(GraphProgram program);

// The row and text of the prompt under a picture.
constexpr int graph_prompt_row = 23;
const char* graph_space_prompt(GraphProgram program);

}  // namespace zol::inline shared
