#include "shared/figure.h"
#include "tests/fuzz/fuzz_machine.h"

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
    return 0;
}
