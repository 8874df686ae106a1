#include "analysis/analysis_run.h"
#include "analysis/analysis_table.h"
#include "analysis/report_text.h"
#include "tests/fuzz/fuzz_machine.h"

namespace zol {}  // namespace zol

using namespace zol;
using namespace zol::analysis;

// The analysis table, then the counting and the report over a score record of every code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    on_machine(plain_windows, [data, size] {
        AnalysisRun run;
        if (parse_analysis_table(input_bytes(data, size), run.analysis_table) != FileResult::ok)
            return;
        for (int q = 0; q < 60; ++q)
            run.scores.answers[static_cast<std::size_t>(q)] = static_cast<std::int16_t>(q % 10);
        clear_counts(run);
        count_answers(run);
        (void)report_bytes(run);
    });
    return 0;
}
