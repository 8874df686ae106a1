/*
 * Checks walking through the question banks as one run of 60 questions spread over four files, and
 * the answer slots that go with those questions. The walk tests write small banks into a scratch
 * folder, start a walk there and compare the step's result with the file and question it then
 * stands on.
 */
#include "shared/bank_walk.h"

#include <string>
#include <vector>

#include "shared/answers.h"
#include "tests/common/machine_fixture.h"
#include "tests/common/scratch_folder.h"

namespace zol {

namespace {

// A bank file whose records are one header line each, numbered from `first_question`.
std::string bank_of(int first_question, int records) {
    std::vector<std::vector<std::string>> lines;
    for (int j = 0; j < records; ++j) {
        RecordHeader h;
        h.question_number = first_question + j;
        lines.push_back({record_header_line(h)});
    }
    // Each record is a single header line, which is enough here because the tests look at nothing
    // but question numbers.
    std::vector<BankRecord> spans(lines.begin(), lines.end());
    return bank_file_bytes(spans, "TITLE");
}

class BankWalkTest : public MachineTest {
  protected:
    // Files 1-3 full, the last one with `last_records` records.
    void write_banks(int last_records) {
        // File names are indexed from 1, and numbering runs on across files: with 15 records a
        // file, file 2 starts at 1 + 1 * 15 = 16 and file 4 at 46.
        for (int f = 1; f <= bank_count; ++f) {
            write_file(bank_file_names[f],
                       bank_of(1 + (f - 1) * records_per_bank,
                               f == bank_count ? last_records : records_per_bank));
        }
        start_walk(walk);
    }
    int question() const { return current_header(walk).question_number; }

    ScratchFolder folder;
    BankWalk walk;
};

TEST_F(BankWalkTest, StepsAcrossTheFilesBothWaysAndStopsAtEitherEnd) {
    write_banks(records_per_bank);
    walk_to_question(walk, 15);
    EXPECT_EQ(walk.bank_file, 1);
    EXPECT_EQ(question(), 15);
    EXPECT_EQ(walk_forward(walk), WalkStep::moved);
    EXPECT_EQ(walk.bank_file, 2);
    EXPECT_EQ(question(), 16);
    EXPECT_EQ(walk_back(walk), WalkStep::moved);
    EXPECT_EQ(walk.bank_file, 1);
    EXPECT_EQ(question(), 15);

    walk_to(walk, 1, 0);
    EXPECT_EQ(walk_back(walk), WalkStep::before_first);
    EXPECT_EQ(question(), 1);
    walk_to_question(walk, 60);
    EXPECT_EQ(walk_forward(walk), WalkStep::past_last);
    EXPECT_EQ(walk.bank_file, bank_count);
    EXPECT_EQ(question(), 60);
}

TEST_F(BankWalkTest, AShortLastFileReportsItsMissingRecords) {
    write_banks(3);
    // The last file starts at 46, so its three records are questions 46 to 48 at indexes 0 to 2.
    // The step from 48 lands on index 3, which has no line; that differs from past_last, which
    // needs a full file.
    walk_to_question(walk, 48);
    EXPECT_EQ(walk_forward(walk), WalkStep::missing_record);
    EXPECT_EQ(walk.record_line, 0);
    EXPECT_EQ(walk.record_index, 3);
}

TEST_F(BankWalkTest, AMissingBankFileStopsTheProgram) {
    // No bank was written. Starting the walk is outside the exit check, as the stop is expected
    // when walk_to needs file 2.
    start_walk(walk);
    EXPECT_EQ(exit_status_of([&] { walk_to(walk, 2, 0); }), 99);
    EXPECT_NE(pc.screen_text().find("can't open file READ_FILE"), std::string::npos);
}

TEST(AnswerSlots, OnlyQuestionsOneToSixtyHaveOne) {
    ScoreRecord scores;
    store_answer(scores, 1, 3);
    store_answer(scores, 60, 9);
    // Stores outside 1 to 60 are dropped, and reading those numbers gives answer_none, so the
    // neighbouring slots 1 and 60 must keep 3 and 9.
    store_answer(scores, 0, 5);
    store_answer(scores, 61, 5);
    EXPECT_EQ(stored_answer(scores, 1), 3);
    EXPECT_EQ(stored_answer(scores, 60), 9);
    EXPECT_EQ(stored_answer(scores, 0), answer_none);
    EXPECT_EQ(stored_answer(scores, 61), answer_none);
    // Question 1 is answered, so 2 is the first open one; 0 means that none is left.
    EXPECT_EQ(first_unanswered(scores), 2);
    scores.answers.fill(1);
    EXPECT_EQ(first_unanswered(scores), 0);
}

}  // namespace

}  // namespace zol
