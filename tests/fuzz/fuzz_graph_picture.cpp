#include "formats/graph_records.h"
#include "platform/cga.h"
#include "platform/picture.h"
#include "shared/figure.h"
#include "tests/fuzz/fuzz_machine.h"

namespace zol {}  // namespace zol

using namespace zol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int graph = size > 0 ? data[0] % 26 : 5;
    on_machine(question_windows, [graph, data, size] {
        make_window(0, "", 0, 0, 24, 78, 1);
        show_window(0);
        make_graph_save_window();
        vpc::bios_set_mode(video_mode::graphics);
        show_graph_bytes(input_bytes(data, size), graph, 12, GraphProgram::tutorial);
        wait_graph_space(GraphProgram::tutorial);
    });
    // The picture and its lettering as the cell views show them; the pixels' patterns, which
    // cost the most and depend least on the input, for one input in sixteen.
    const bool patterns = size > 0 && data[0] % 16 == 0;
    on_machine(question_windows, [data, size, patterns] {
        vpc::bios_set_mode(video_mode::graphics);
        apply_graph_records(data, size, vpc::video_segment(vpc::colour_segment));
        for (const GraphLabel& label : read_graph_labels(data, size))
            vpc::label_picture(label.x, label.y, label.colour, label.text);
        vpc::mode4_cells(vpc::machine(), vpc::CellPattern::text_only);
        if (patterns) {
            vpc::mode4_cells(vpc::machine(), vpc::CellPattern::braille);
            vpc::mode4_cells(vpc::machine(), vpc::CellPattern::half_blocks);
        }
    });
    return 0;
}
