/*
 * Checks how a question bank file is loaded: its first line becomes the start positions of the
 * records, and its lines go into slots numbered like the lines, counting from 1. A test writes a
 * small bank file, reads it into the fixture's buffer and starts, then inspects both. Two tests
 * load a second file into the same arrays to show what a read resets and what it leaves. The last
 * test decodes header text and question numbers directly.
 */
#include "formats/question_bank.h"

#include <memory>
#include <string>

#include "shared/bank_io.h"
#include "tests/common/machine_fixture.h"
#include "tests/common/scratch_folder.h"

namespace zol {

namespace {

class QuestionBank : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        buffer.reset(allocate_question_buffer());
    }
    ScratchFolder folder;
    std::unique_ptr<BankLine[]> buffer;
    std::int16_t starts[16] = {};
};

// Gives each length three columns after three blanks, so fifteen lengths make 3 + 15 * 3 = 48
// characters. A length over 999 would shift the fields behind it. The caller adds the line end.
std::string header(std::initializer_list<int> lengths) {
    std::string line = "   ";
    int n = 0;
    for (int v : lengths) {
        char field[8];
        std::snprintf(field, sizeof field, "%3d", v);
        line += field;
        ++n;
    }
    for (; n < 15; ++n)
        line += "  0";
    return line;
}

TEST_F(QuestionBank, HeaderLengthsGiveTheRecordStarts) {
    write_file("zolm05.dat", header({12, 14, 11, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 13, 0}) +
                                 "\r\nnot used\r\n");
    read_bank_file(buffer.get(), "zolm05.dat", starts);
    EXPECT_EQ(starts[0], 3);
    EXPECT_EQ(starts[1], 15);
    EXPECT_EQ(starts[2], 29);
    EXPECT_EQ(starts[3], 40);
    // A start is 3 plus the lengths before it, here 140; a length of 0 gives a start of 0, as in
    // starts[15].
    EXPECT_EQ(starts[13], 3 + 12 + 14 + 11 + 10 * 10);
    EXPECT_NE(starts[14], 0);  // record 13 starts there; it is the last record
    EXPECT_EQ(starts[15], 0);
    EXPECT_EQ(std::string(buffer[2]), "not used\n");
}

// A slot takes 74 characters with the newline counted, so the newline of this line falls into slot
// 4 and the next line moves to slot 5.
TEST_F(QuestionBank, ALineOf74VisibleCharactersTakesTwoSlots) {
    const std::string long_line(74, 'x');
    write_file("zolm06.dat", header({}) + "\nsecond\n" + long_line + "\nafter\n");
    read_bank_file(buffer.get(), "zolm06.dat", starts);
    EXPECT_EQ(std::string(buffer[3]), long_line);
    EXPECT_EQ(std::string(buffer[4]), "\n");
    EXPECT_EQ(std::string(buffer[5]), "after\n");
}

TEST_F(QuestionBank, Reads324LinesAtMostAndKeepsStaleSlots) {
    std::string big = header({10}) + "\n";
    for (int k = 2; k <= 330; ++k)
        big += "line " + std::to_string(k) + "\n";
    write_file("zolm07.dat", big);
    read_bank_file(buffer.get(), "zolm07.dat", starts);
    EXPECT_EQ(std::string(buffer[324]), "line 324\n");
    EXPECT_EQ(buffer[0][0], '\0');
    write_file("zolm08.dat", header({5}) + "\r\nshort\r\n");
    read_bank_file(buffer.get(), "zolm08.dat", starts);
    EXPECT_EQ(std::string(buffer[2]), "short\n");
    EXPECT_EQ(std::string(buffer[3]), "line 3\n");  // left by the earlier file
    EXPECT_EQ(starts[1], 8);
    EXPECT_EQ(starts[2], 0);
}

// A bank of 400 full lines (73 characters each) loads its first 324 and ignores the rest.
TEST_F(QuestionBank, ABankOf400FullLinesLoadsTheFirst324) {
    std::string big = header({10}) + "\r\n";
    for (int k = 2; k <= 400; ++k) {
        const std::string line = "line " + std::to_string(k) + " ";
        // With CR LF this is 75 bytes in the file, yet it fits one slot, because the carriage
        // return does not count.
        big += line + std::string(73 - line.size(), '=') + "\r\n";
    }
    write_file("zolm07.dat", big);
    read_bank_file(buffer.get(), "zolm07.dat", starts);
    EXPECT_EQ(std::string(buffer[324]).substr(0, 9), "line 324 ");
    EXPECT_EQ(std::string(buffer[324]).size(), 74u);
    EXPECT_EQ(starts[1], 13);
}

TEST_F(QuestionBank, AFileWithoutHeaderHasNoRecordsAfterTheFirst) {
    write_file("zolm05.dat", header({12, 14}) + "\nx\n");
    read_bank_file(buffer.get(), "zolm05.dat", starts);
    // The first read left 15 and 29 in starts[1] and starts[2], so the zeros below show that this
    // read cleared them.
    write_file("zolm06.dat", "   9\n");
    read_bank_file(buffer.get(), "zolm06.dat", starts);
    EXPECT_EQ(starts[0], 3);
    for (int j = 1; j < 16; ++j)
        EXPECT_EQ(starts[j], 0) << j;
}

TEST_F(QuestionBank, AMissingFileStopsTheProgram) {
    EXPECT_EQ(exit_status_of([&] { read_bank_file(buffer.get(), "zolm05.dat", starts); }), 99);
    EXPECT_EQ(pc.row_text(0).substr(0, 33), "ERROR : can't open file READ_FILE");
}

TEST_F(QuestionBank, HeaderFieldsReadAsTheCLibraryConverts) {
    const RecordHeader h = read_record_header("  8  7  2  3 14  6  3  0  2  1\n");
    EXPECT_EQ(h.text_lines, 8);
    EXPECT_EQ(h.solution_lines, 7);
    EXPECT_EQ(h.hint_lines, 2);
    EXPECT_EQ(h.correct_answer, 3);
    EXPECT_EQ(h.question_number, 14);
    EXPECT_EQ(h.key_row, 6);
    EXPECT_EQ(h.key_column, 3);
    EXPECT_EQ(h.graph_number, 0);
    EXPECT_EQ(h.topic_number, 2);
    EXPECT_EQ(h.letter_set, 1);
    // Leading white space and a sign are accepted; text without digits, or a position past the
    // end, gives 0.
    EXPECT_EQ(field_at("\t-3x", 0), -3);
    EXPECT_EQ(field_at(" ab", 0), 0);
    EXPECT_EQ(field_at("  5", 10), 0);
    EXPECT_EQ(bank_line(buffer.get(), 400), std::string());
    // Fifteen questions go to a file: (60 - 1) / 15 + 1 = 4 and 59 % 15 = 14.
    EXPECT_EQ(bank_file_of(16), 2);
    EXPECT_EQ(record_of(16), 0);
    EXPECT_EQ(bank_file_of(60), 4);
    EXPECT_EQ(record_of(60), 14);
}

}  // namespace

}  // namespace zol
