/*
 * Shows one graph on the full screen and returns to text mode after the space bar. load_graph
 * drives it: it switches to mode 4, lays the file's records into video memory, writes the heading
 * and captions over them, waits for the key, then sets mode 3 and puts window 8 away.
 * make_graph_save_window sets up that window, so it belongs before the first load_graph.
 */
#include "formats/graph_picture.h"

#include <cstdio>
#include <vector>

#include "formats/graph_captions.h"
#include "formats/graph_records.h"
#include "platform/vpc.h"
#include "support/error_exit.h"
#include "support/windows.h"

namespace {

// Indexed by graph number; the one-character entries fill 11 to 20 so that 21 to 24 land on their
// own files.
const char* const graph_names[25] = {
    "         ", "zolm01.g2", "zolm02.g2", "zolm03.g2", "zolm04.g2", "zolm05.g2", "zolm06.g2",
    "zolm07.g2", "zolm08.g2", "zolm09.g2", "zolm10.g2", "1",         "2",         "3",
    "4",         "5",         "6",         "7",         "8",         "9",         "0",
    "zolm21.g2", "zolm22.g2", "zolm23.g2", "zolm24.g2",
};

int last_graph_of(GraphProgram program) {
    return program == GraphProgram::test ? 10 : 24;
}

}  // namespace

const char* graph_file_name(GraphProgram program, int graph_number) {
    if (graph_number < 0 || graph_number > last_graph_of(program)) {
        return nullptr;
    }
    return graph_names[graph_number];
}

void make_graph_save_window() {
    make_window(8, "", 0, 0, 24, 78, 0);
}

void load_graph(const char* file_name, int graph_number, int question_number,
                GraphProgram program) {
    show_window(8);
    vpc::bios_set_mode(4);
    std::FILE* file = std::fopen(file_name, "rb");
    if (file == nullptr) {
        error_exit(ErrorCode::cannot_open, "LOAD_GRAPH");
    }
    // More than the record limit is never stored, and a read error ends the picture like the
    // end of the file.
    std::vector<std::uint8_t> data(graph_record_limit * graph_record_size);
    // A short count is fine: size, not the vector's length, says how much is applied, so the
    // zeroes behind it are not taken for records.
    const std::size_t size = std::fread(data.data(), 1, data.size(), file);
    std::fclose(file);
    apply_graph_records(data.data(), size, vpc::video_segment(vpc::colour_segment));
    // The captions come after the records, which would otherwise overwrite their cells.
    show_graph_captions(graph_number, question_number, program);
    wait_graph_space(program);
    vpc::bios_set_mode(3);
    clear_window(8);
    close_window(8, 0);
}

void show_graph_captions(int graph_number, int question_number, GraphProgram program) {
    vpc::bios_set_cursor(1, 1);
    char line[32];
    std::snprintf(line, sizeof line, "%s%d", " QUESTION #", question_number);
    vpc::dos_write(line);
    // The heading is already written by now, so graph 21 in the test program gets it but no
    // captions.
    if (graph_number > last_graph_of(program)) {
        return;
    }
    for (const GraphCaption& caption : graph_captions(graph_number)) {
        vpc::bios_set_cursor(caption.row, caption.column);
        vpc::dos_write(caption.text);
    }
}

void wait_graph_space(GraphProgram program) {
    vpc::bios_set_cursor(23, 0);
    vpc::dos_write(program == GraphProgram::explanation ? "          <SPACE BAR> CONTINUE "
                                                        : "          <SPACE BAR> CONTINUE");
    // Compares the low byte alone; other keys are read and dropped.
    while ((window_getche(0) & 0xFF) != ' ') {
    }
}
