#include <string>

#include "formats/score_file.h"
#include "shared/score_io.h"
#include "tests/fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_folder();
    write_input(score_file_name, data, size);
    on_machine(plain_windows, [] {
        ScoreRecord record;
        read_scores(record, ScoreRead::whole);
        write_scores(record, ScoreStatus::test);
        ScoreRecord again;
        read_scores(again, ScoreRead::whole);
        // What was written reads back to the same answers and status, whenever the name line
        // ends as a line should (a name without its line feed runs into the next line).
        const std::string name = record.student_name;
        const bool whole_line = !name.empty() && name.back() == '\n';
        if (whole_line &&
            (again.answers != record.answers || again.mode_status != record.mode_status)) {
            std::abort();
        }
    });
    return 0;
}
