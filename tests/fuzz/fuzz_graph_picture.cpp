#include "shared/figure.h"
#include "tests/fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_folder();
    write_input("zolm05.g2", data, size);
    const int graph = size > 0 ? data[0] % 26 : 5;
    on_machine(question_windows, [graph] {
        make_window(0, "", 0, 0, 24, 78, 1);
        show_window(0);
        make_graph_save_window();
        load_graph("zolm05.g2", graph, 12, GraphProgram::tutorial);
    });
    return 0;
}
