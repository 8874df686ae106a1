// A figure as a question program puts it on the screen, drawn by the programs' own routines on a
// virtual PC of its own: the picture, the question number line and the captions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/graph_records.h"
#include "platform/cga.h"
#include "platform/headless.h"
#include "platform/vpc.h"
#include "shared/figure.h"

namespace zol {

constexpr int figure_mode = 4;

// The 16 KB mode-4 buffer after the records of a graph file, the captions of graph
// `graph_number` for question `question_number` and, when asked, the space-bar prompt.
inline std::vector<std::uint8_t> draw_figure_screen(const std::uint8_t* records, std::size_t size,
                                                    int graph_number, int question_number,
                                                    GraphProgram program, bool with_prompt) {
    vpc::HeadlessBackend pc;
    vpc::attach(&pc);
    vpc::bios_set_mode(figure_mode);
    std::uint8_t* buffer = vpc::video_segment(vpc::colour_segment);
    apply_graph_records(records, size, buffer);
    show_graph_captions(graph_number, question_number, program);
    if (with_prompt) {
        vpc::bios_set_cursor(graph_prompt_row, 0);
        vpc::dos_write(graph_space_prompt(program));
    }
    std::vector<std::uint8_t> screen(buffer, buffer + vpc::cga_buffer_size);
    vpc::attach(nullptr);
    return screen;
}

}  // namespace zol
