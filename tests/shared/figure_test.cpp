/*
 * Checks how a graph file is shown in graphics mode with its captions and prompt, and how the text
 * screen returns afterwards. A test writes a picture file of three-byte records, queues the keys
 * and calls load_graph, which returns once the space bar is read. The display as it stood at the
 * last wait is then examined through pc.shown(), since by that time the live screen is back in
 * text mode. Keys have to be queued before the call, because it waits for them itself.
 */
#include "shared/figure.h"

#include <string>
#include <vector>

#include "formats/graph_captions.h"
#include "platform/vpc.h"
#include "tests/common/machine_fixture.h"
#include "tests/common/scratch_folder.h"

namespace zol {

namespace {

class GraphPicture : public MachineTest {
  protected:
    // The windows have to exist before a graph is loaded; the frame also gives the text screen
    // something to restore.
    void SetUp() override {
        start(question_windows);
        make_window(0, " FRAME ", 0, 0, 24, 78, 1);
        show_window(0);
        make_graph_save_window();
    }

    // The text the teletype drew over the picture at the last wait, by 40-column cell.
    std::string picture_text(int row, int column, int length) const {
        std::string text;
        for (int c = column; c < column + length; ++c) {
            // The text cells are stored row by row, 40 to a row, so row 4, column 29 is cell 189.
            // A cell nothing was drawn in holds 0 and becomes a dot, which tells it apart from a
            // drawn blank.
            const std::uint8_t ch =
                pc.shown().graphics_text[static_cast<std::size_t>(row * 40 + c)];
            text += ch == 0 ? '.' : static_cast<char>(ch);
        }
        return text;
    }

    ScratchFolder folder;
};

// One picture record: the offset's low byte, its high byte, then the value to put there. Offset
// 0x5000 with 0xFF gives the bytes 00 50 FF.
std::string record(int offset, int value) {
    return {static_cast<char>(offset & 0xFF), static_cast<char>(offset >> 8),
            static_cast<char>(value)};
}

TEST_F(GraphPicture, ShowsThePictureWithCaptionsAndPutsTheScreenBack) {
    make_window(3, " HINT ", 10, 1, 20, 77, 1);
    show_window(3);
    window_puts(3, "a hint {in reverse}", 13);
    const std::string before = pc.screen_text();
    std::string screen_before;
    for (int r = 0; r < 25; ++r)
        screen_before += row(r);
    // Two records share offset 0x0010, so their order decides the result. Offset 0x5000 lies past
    // the 0x4000 bytes of CGA memory, and the lone last byte is only part of a record; loading has
    // to get past both.
    write_file("zolm05.g2",
               record(0x0010, 0xE4) + record(0x0010, 0x1B) + record(0x5000, 0xFF) + "\x01");
    pc.type_text("x");
    pc.type(key::escape);
    pc.type(key::space);
    load_graph("zolm05.g2", 5, 12, GraphProgram::tutorial);
    EXPECT_TRUE(pc.script_done());  // other keys were read and ignored
    // At the wait: mode 4, the later record won, the caption lines are drawn.
    EXPECT_EQ(pc.shown().mode, 4);
    EXPECT_EQ(pc.shown().cga_buffer()[0x0010], 0x1B);
    EXPECT_EQ(picture_text(1, 1, 13), " QUESTION #12");
    const auto captions = graph_captions(5);
    ASSERT_EQ(captions.size(), 5u);
    for (const GraphCaption& caption : captions) {
        EXPECT_EQ(picture_text(caption.row, caption.column,
                               static_cast<int>(std::string(caption.text).size())),
                  caption.text);
    }
    EXPECT_EQ(picture_text(23, 0, 31), "          <SPACE BAR> CONTINUE.");
    // Afterwards the text screen is back exactly, the hint window with it.
    EXPECT_EQ(vpc::bios_get_mode(), 3);
    std::string screen_after;
    for (int r = 0; r < 25; ++r)
        screen_after += row(r);
    EXPECT_EQ(screen_after, screen_before);
    // The window's left border is in column 1, so the seven characters of "a hint " fill columns 2
    // to 8 and the reversed text begins at 9. Its attribute has to return along with the
    // characters.
    EXPECT_EQ(attr(11, 9), 0x70);
    window_puts(3, "!", 13);  // the hint window is still shown
}

// A picture that carries captions is shown with those alone; graph 5's own table stays away.
TEST_F(GraphPicture, APictureWithCaptionsOfItsOwnShowsThemInPlaceOfTheTable) {
    // The captions are put into the same byte stream as picture records, and this file holds
    // nothing else.
    std::vector<std::uint8_t> records;
    append_graph_captions({{4, 30, "P(2,5)"}, {19, 0, "Which line is m?"}}, records);
    write_file("zolm05.g2", std::string(records.begin(), records.end()));
    pc.type(key::space);
    load_graph("zolm05.g2", 5, 7, GraphProgram::test);
    EXPECT_EQ(picture_text(1, 1, 12), " QUESTION #7");
    // Reading one cell more on each side shows that the caption starts exactly at column 30 and
    // ends at 35.
    EXPECT_EQ(picture_text(4, 29, 8), ".P(2,5).");
    EXPECT_EQ(picture_text(19, 0, 17), "Which line is m?.");
    // The place where the table's first caption would stand has to be untouched.
    const GraphCaption& first_of_table = graph_captions(5)[0];
    EXPECT_EQ(picture_text(first_of_table.row, first_of_table.column, 6), "......");
}

TEST_F(GraphPicture, TheExplanationPromptHasOneMoreBlankAndGraphsWithoutCaptionsOnlyTheNumber) {
    // An empty file is a valid picture with no records, so just the text is drawn.
    write_file("zolm22.g2", "");
    pc.type(key::space);
    load_graph("zolm22.g2", 22, 51, GraphProgram::explanation);
    EXPECT_EQ(picture_text(23, 0, 32), "          <SPACE BAR> CONTINUE .");
    write_file("zolm08.g2", "");
    pc.type(key::space);
    // The captions go by the graph number and the program, not by the file name: the file is
    // zolm08.g2 but the number passed is 21.
    load_graph("zolm08.g2", 21, 41, GraphProgram::test);  // Test Mode has no captions past 10
    EXPECT_EQ(picture_text(2, 5, 7), ".......");
}

TEST_F(GraphPicture, AMissingPictureStopsTheProgramInGraphicsMode) {
    // The error text starts at the cursor, so homing it fixes where the message is looked for.
    vpc::bios_set_cursor(0, 0);
    EXPECT_EQ(exit_status_of([] {
                  load_graph(graph_file_name(GraphProgram::tutorial, 15), 15, 3,
                             GraphProgram::tutorial);
              }),
              99);
    // The mode is switched before the file is opened, so the message is drawn as graphics text and
    // is read from those cells.
    EXPECT_EQ(pc.shown().mode, 4);
    EXPECT_EQ(picture_text(0, 0, 35), "ERROR : can't open file LOAD_GRAPH.");
}

// The highest number with a name depends on the program: 10 for the test and 24 for the
// explanation. One past it gives a null pointer, which callers must tell apart from a name.
TEST_F(GraphPicture, FileNamesByProgram) {
    EXPECT_STREQ(graph_file_name(GraphProgram::test, 10), "zolm10.g2");
    EXPECT_EQ(graph_file_name(GraphProgram::test, 11), nullptr);
    EXPECT_STREQ(graph_file_name(GraphProgram::tutorial, 11), "1");
    EXPECT_STREQ(graph_file_name(GraphProgram::explanation, 20), "0");
    EXPECT_STREQ(graph_file_name(GraphProgram::explanation, 24), "zolm24.g2");
    EXPECT_EQ(graph_file_name(GraphProgram::explanation, 25), nullptr);
}

}  // namespace

}  // namespace zol
