// Runs the test program on the headless PC in a scratch folder holding a help file, a score
// file and four small bank files whose questions say which question they are.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/headless.h"
#include "support/keys.h"
#include "support/program.h"
#include "tests/common/scratch_folder.h"
#include "tests/timed_test/fixture_bank.h"
#include "timed_test/timed_test_run.h"

namespace zol::timed_test {

// The answer line: the given codes, then zeros up to 60.
inline std::string codes(const std::string& given) {
    return given + std::string(60 - given.size(), '0');
}

// The score file as it stands on disk after a run of the test program.
inline std::string score_text(const std::string& time_left, char mode_status,
                              const std::string& answers) {
    return "Ann Student\r\n" + time_left + "\r\n" + time_left + "\r\n" + mode_status +
           "\r\n99\r\n" + answers;
}

class TestModeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file("zol_m.hlp",
                   "  2  4  0  0  0  0  0  0  0  3  5  0  0  0  0  0  0  0\r\n"
                   "INSTRUCTIONS FOR THE TEST\r\n"
                   "Press the space bar.\r\n"
                   "KEYS OF THE QUESTION SCREEN\r\n"
                   "F1 shows this page.\r\n");
        write_banks();
        write_scores_file("3600", codes(""));
    }

    void write_banks(int last_file_records = 15) {
        for (int b = 1; b <= 4; ++b) {
            write_file(bank_file_names[b],
                       fixture_bank(b, b == 4 ? last_file_records : 15, shape_of));
        }
    }

    void write_scores_file(const std::string& time_left, const std::string& answers) {
        write_file("sm_zol.dat", score_text(time_left, '1', answers));
    }

    void keys(std::initializer_list<std::uint16_t> list) {
        for (std::uint16_t k : list)
            pc.type(k);
    }

    int run() { return run_program(pc, question_windows, timed_test_main); }

    // A script that ends while the program waits for a key without a clock: the screen then
    // shows that wait.
    void run_to_a_wait() { EXPECT_THROW(run(), vpc::InputExhausted); }

    std::string scores() const { return read_whole_file("sm_zol.dat"); }
    std::string screen(int row, int col, int length) const {
        return pc.row_text(row).substr(col, length);
    }
    // The X of answer position k: screen row 22, inside bracket k.
    int mark_position() const {
        int found = -1;
        for (int k = 0; k < 6; ++k) {
            if (pc.character(22, 3 + 7 * k) == 'X') {
                found = found < 0 ? k : 99;
            }
        }
        return found;
    }

    ScratchFolder folder;
    vpc::HeadlessBackend pc;
    std::function<QuestionShape(int)> shape_of = [](int) { return QuestionShape{}; };
};

}  // namespace zol::timed_test
