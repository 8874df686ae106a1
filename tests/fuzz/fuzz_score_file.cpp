#include <cstring>
#include <string>

#include "formats/score_file.h"
#include "tests/fuzz/fuzz_machine.h"

namespace zol {

namespace {

bool same(const ScoreRecord& a, const ScoreRecord& b) {
    return std::memcmp(a.student_name, b.student_name, sizeof a.student_name) == 0 &&
           a.time_left == b.time_left && a.mode_status == b.mode_status &&
           a.spare_number == b.spare_number && a.answers == b.answers;
}

}  // namespace

}  // namespace zol

using namespace zol;

// The reader, then the writer's bytes read back: whatever the name holds (a NUL, no line feed,
// a lone CR), the written file must read back to the same record, its name fitted to its line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ScoreRead how =
        size > 0 && data[0] == '#' ? ScoreRead::name_and_status : ScoreRead::whole;
    ScoreRecord record;
    if (parse_score_file(input_bytes(data, size), record, how) != FileResult::ok) {
        return 0;
    }
    apply_score_status(record, ScoreStatus::test, size % 2 == 1);
    const std::string written = score_file_bytes(record);
    ScoreRecord again;
    if (parse_score_file(written, again, ScoreRead::whole) != FileResult::ok) {
        std::abort();
    }
    fit_score_name(record.student_name);
    if (!same(record, again) || score_file_bytes(again) != written) {
        std::abort();
    }
    return 0;
}
