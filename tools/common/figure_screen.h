// A figure as a question program puts it on the screen, drawn by the programs' own routines on a
// virtual PC of its own: the picture, the question number line and the captions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/graph_records.h"
#include "platform/cga.h"
#include "platform/headless.h"
#include "platform/vpc.h"
#include "shared/figure.h"

namespace zol {

constexpr int figure_mode = 4;

// The 16 KB mode-4 buffer after the records of a graph file, its captions (the picture's own,
// else graph `graph_number`'s) for question `question_number` and, when asked, the prompt.
inline std::vector<std::uint8_t> draw_figure_screen(const std::uint8_t* records, std::size_t size,
                                                    int graph_number, int question_number,
                                                    GraphProgram program, bool with_prompt) {
    vpc::HeadlessBackend pc;
    vpc::attach(&pc);
    vpc::bios_set_mode(figure_mode);
    std::uint8_t* buffer = vpc::video_segment(vpc::colour_segment);
    show_graph_bytes(std::string_view(reinterpret_cast<const char*>(records), size), graph_number,
                     question_number, program);
    if (with_prompt) {
        vpc::bios_set_cursor(graph_prompt_row, 0);
        vpc::dos_write(graph_space_prompt(program));
    }
    std::vector<std::uint8_t> screen(buffer, buffer + vpc::cga_buffer_size);
    vpc::attach(nullptr);
    return screen;
}

}  // namespace zol
