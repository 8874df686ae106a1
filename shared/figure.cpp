/*
 * Puts a question's picture on the graphics screen and brings the text screen back afterwards. A
 * request passes the range checks and gets its file name, then runs one fixed sequence: keep the
 * text screen, change mode, draw the records, add labels and captions, wait for the space bar, and
 * undo the first two steps in reverse order. A small table, one row per program, decides which
 * graph numbers count and how the prompt reads.
 */
#include "shared/figure.h"

#include <cstdio>
#include <string>

#include "formats/data_file.h"
#include "formats/graph_records.h"
#include "formats/picture_captions.h"
#include "platform/vpc.h"
#include "shared/file_error.h"
#include "support/error_exit.h"
#include "support/key_wait.h"
#include "support/screen.h"
#include "support/windows.h"

namespace zol::inline shared {

namespace {

struct FigureStyle {
    int last_graph;      // the highest graph number with a file and captions
    const char* prompt;  // written at graph_prompt_row under the picture
};

// By GraphProgram.
constexpr FigureStyle figure_styles[3] = {
    {10, "          <SPACE BAR> CONTINUE"},
    {last_graph_number, "          <SPACE BAR> CONTINUE "},
    {last_graph_number, "          <SPACE BAR> CONTINUE"},
};

// The enum value is the row index, so the table's rows must stay in the order test, explanation,
// tutorial.
const FigureStyle& style_of(GraphProgram program) {
    return figure_styles[static_cast<int>(program)];
}

}  // namespace

void make_graph_save_window() {
    make_window(graph_save_window, "", 0, 0, 24, 78, 0);
}

const char* graph_file_name(GraphProgram program, int graph_number) {
    // Only the upper end is tested: in Test Mode 10 passes and 11 gives nullptr. Numbers below 1
    // go on to the lookup as they are, so show_figure_on_request rules them out first.
    if (graph_number > style_of(program).last_graph) {
        return nullptr;
    }
    return formats::graph_file_name(graph_number);
}

void show_figure_on_request(GraphProgram program, int graph_number, int last_offered,
                            int question_number, bool graphs_unavailable) {
    if (graph_number < 1 || graph_number > last_offered || graphs_unavailable) {
        return;
    }
    const char* file = graph_file_name(program, graph_number);
    // The screen may offer more figures than the program has files for: in Test Mode graph 11 with
    // last_offered 19 passes the range check but ends here.
    if (file != nullptr) {
        load_graph(file, graph_number, question_number, program);
    }
}

void load_graph(const char* file_name, int graph_number, int question_number,
                GraphProgram program) {
    // Must come before the mode change, while the text that is to be restored is still on the
    // screen.
    show_window(graph_save_window);
    // Back to the text mode the program runs in: a monochrome display's is mode 7.
    const int text_mode = vpc::bios_get_mode();
    vpc::bios_set_mode(video_mode::graphics);
    // More than the record limit is never stored, so it is never read either.
    std::string bytes;
    stop_on_file_error(
        read_data_file(file_name, graph_record_limit * graph_record_size, Beyond::ignored, bytes),
        "LOAD_GRAPH");
    show_graph_bytes(bytes, graph_number, question_number, program);
    wait_graph_space(program);
    // The text mode has to be back before the window is closed, because closing it puts text on
    // the screen again.
    vpc::bios_set_mode(text_mode);
    clear_window(graph_save_window);
    close_window(graph_save_window, 0);
}

void show_graph_bytes(std::string_view bytes, int graph_number, int question_number,
                      GraphProgram program) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    apply_graph_records(data, bytes.size(), vpc::video_segment(vpc::colour_segment));
    // Labels go on after the records, so that the drawing cannot cover them.
    for (const GraphLabel& label : read_graph_labels(data, bytes.size()))
        vpc::label_picture(label.x, label.y, label.colour, label.text);
    show_graph_captions(picture_captions(data, bytes.size(), graph_number), graph_number,
                        question_number, program);
}

void show_graph_captions(std::span<const PictureCaption> captions, int graph_number,
                         int question_number, GraphProgram program) {
    vpc::bios_set_cursor(1, 1);
    char line[32];
    // The label takes 11 characters and a 32-bit int at most 11 more, so with the ending zero 23
    // of the 32 bytes are enough.
    std::snprintf(line, sizeof line, "%s%d", " QUESTION #", question_number);
    vpc::dos_write(line);
    // Tested after the question number is written, so a graph beyond the table still gets that
    // line, and captions passed in for it are dropped.
    if (graph_number > style_of(program).last_graph) {
        return;
    }
    for (const PictureCaption& caption : captions) {
        vpc::bios_set_cursor(caption.row, caption.column);
        vpc::dos_write(caption.text);
    }
}

const char* graph_space_prompt(GraphProgram program) {
    return style_of(program).prompt;
}

void wait_graph_space(GraphProgram program) {
    vpc::bios_set_cursor(graph_prompt_row, 0);
    vpc::dos_write(graph_space_prompt(program));
    wait_for_space_bar();
}

}  // namespace zol::inline shared
