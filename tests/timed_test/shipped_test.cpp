// The test program over the shipped help file and question banks.

#include <filesystem>

#include "formats/question_bank.h"
#include "formats/question_tables.h"
#include "platform/vpc.h"
#include "shared/bank_io.h"
#include "tests/timed_test/timed_test_fixture.h"

namespace zol::timed_test {

namespace fs = std::filesystem;

namespace {

// Puts the real help file and question banks in front of the test program, next to a score file
// the tests write themselves. SetUp lets the base class fill the scratch folder first and then
// copies the shipped files over it, so the small score file stays in place. The tests then resume
// at each of the sixty questions in turn, skip through the whole test in one run, and look at the
// opening page.
class ShippedTest : public TestModeTest {
  protected:
    void SetUp() override {
        TestModeTest::SetUp();
        for (const auto& entry : fs::directory_iterator(ZOL_DATA_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "zol_m.hlp" || name.starts_with("zolm")) {
                // The base class has already written files under these names, and without
                // overwrite_existing the copy would fail.
                fs::copy_file(entry.path(), name, fs::copy_options::overwrite_existing);
            }
        }
    }
};

TEST_F(ShippedTest, EveryQuestionComesUpWithItsNumberTopicAndLetters) {
    // The loader looks at the clock, so the headers are read on the virtual PC too.
    RecordHeader headers[61];
    vpc::attach(&pc);
    BankLine* buffer = allocate_question_buffer();
    std::int16_t question_start[16];
    for (int n = 1; n <= 60; ++n) {
        read_bank_file(buffer, bank_file_names[bank_file_of(n)], question_start);
        headers[n] = read_record_header(bank_line(buffer, question_start[record_of(n)]));
    }
    delete[] buffer;
    vpc::attach(nullptr);

    for (int n = 1; n <= 60; ++n) {
        const RecordHeader& header = headers[n];
        ASSERT_EQ(header.question_number, n);
        ASSERT_LE(header.text_lines, 15) << "question " << n << " would cover the answer rows";

        // Marking the first n - 1 questions as skipped makes the run resume at question n: for n =
        // 3 the answer line starts 990. The hang-up then ends the run with that question still on
        // the screen.
        write_scores_file("3600", codes(std::string(n - 1, '9')));
        keys({key::space});
        pc.hangup();
        run();
        char number[8];
        std::snprintf(number, sizeof number, " %02d ", n);
        EXPECT_EQ(screen(1, 2, 14), std::string("QUESTION: ") + number);
        EXPECT_EQ(screen(1, 55, 21), topic_name(header.topic_number)) << "question " << n;
        EXPECT_EQ(screen(21, 1, 38), header.letter_set == 1
                                         ? " SKIP    F      G      H      J      K"
                                         : " SKIP    A      B      C      D      E")
            << "question " << n;
        EXPECT_EQ(screen(23, 2, 10), "<ESC> EXIT") << "question " << n;
    }
}

TEST_F(ShippedTest, AWholePassOfSkipsEndsAtTheReviewPrompt) {
    keys({key::space});
    for (int n = 1; n <= 60; ++n)
        keys({key::enter});
    keys({key::escape});
    // Esc in the middle of a test leaves the status at 1, so the 4 expected below shows that the
    // sixtieth Enter led to the review prompt.
    EXPECT_EQ(run(), -99);
    EXPECT_EQ(scores(), score_text("3600", '4', std::string(60, '9')));
}

TEST_F(ShippedTest, TheInstructionsAreTheShippedFirstPage) {
    run_to_a_wait();
    EXPECT_NE(pc.screen_text().find("TEST MODE"), std::string::npos);
}

}  // namespace

}  // namespace zol::timed_test
