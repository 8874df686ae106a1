// The roster a teacher uploads: the CSV as a spreadsheet writes it, in UTF-8 or Latin-1, and
// what the preview adds and refuses.
#include "server/roster_import.h"

#include <gtest/gtest.h>

using namespace zol::server;

namespace {

// Reads text that has to parse. A failed parse is noted but doesn't end the test, so the caller's
// comparison still runs and shows what was read.
std::vector<std::vector<std::string>> records_of(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<int> lines;
    EXPECT_TRUE(csv_records(text, records, lines)) << text;
    EXPECT_EQ(lines.size(), records.size());
    return records;
}

TEST(RosterCsv, QuotingAndLineEndsAsSpreadsheetsWriteThem) {
    using Records = std::vector<std::vector<std::string>>;
    struct Case {
        std::string_view text;
        Records records;
    };
    const Case cases[] = {
        {"Pat Lee\r\nAl Ito\r\n", {{"Pat Lee"}, {"Al Ito"}}},
        {"Pat Lee\nAl Ito", {{"Pat Lee"}, {"Al Ito"}}},  // LF only, no last line end
        {"Pat Lee\rAl Ito\r", {{"Pat Lee"}, {"Al Ito"}}},
        {"\"Lee, Pat\",B\r\n", {{"Lee, Pat", "B"}}},
        {"\"Pat \"\"P\"\" Lee\",\r\n", {{"Pat \"P\" Lee", ""}}},
        {"\"two\r\nlines\",x\r\n", {{"two\r\nlines", "x"}}},
        {",,\r\n\r\n", {{"", "", ""}, {""}}},
        {"O\"Neil,x", {{"O\"Neil", "x"}}},  // a stray quote inside a field stays text
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(records_of(c.text), c.records) << c.text;

    std::vector<std::vector<std::string>> records;
    std::vector<int> lines;
    // A quote still open at the end of the text fails the whole parse; the field isn't closed
    // there on its own.
    EXPECT_FALSE(csv_records("Pat,\"never closed\r\n", records, lines));
    ASSERT_TRUE(csv_records("a\r\n\"b\r\nb\"\r\nc\r\n", records, lines));
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 4}));
}

TEST(RosterCsv, Utf8IsKeptAndAnythingElseIsReadAsLatin1) {
    EXPECT_EQ(roster_utf8("\xEF\xBB\xBFZo\xC3\xAB"), "Zo\xC3\xAB");  // the mark dropped
    // EB would open a three-byte UTF-8 character but a space follows it, so the whole text is read
    // as Latin-1 and each high byte becomes two: EB gives C3 AB, FC gives C3 BC.
    EXPECT_EQ(roster_utf8("Zo\xEB M\xFCller"), "Zo\xC3\xAB M\xC3\xBCller");
    // Overlong forms and surrogates are not UTF-8, so the file is Latin-1.
    EXPECT_EQ(roster_utf8("\xC0\xAF"), "\xC3\x80\xC2\xAF");
    // ED A0 80 would spell the surrogate U+D800. Read as Latin-1 its three bytes are three
    // characters, six bytes in UTF-8.
    EXPECT_EQ(roster_utf8("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80");
    EXPECT_EQ(roster_utf8("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
}

TEST(RosterPreview, AddsTheGoodNamesAndSaysWhyTheOthersAreRefused) {
    // One byte over the 64 that the refusal names.
    const std::string long_name(65, 'x');
    const std::string file =
        "Student name,Class\r\n"
        "Pat Lee,\r\n"
        "  Al Ito  ,algebra ii\r\n"
        "pat lee,\r\n"
        ",Algebra II\r\n"
        "\"Bad\tTab\",\r\n"
        "Sam Roe,\r\n"
        "Jo Kim,Chemistry\r\n" +
        long_name + "\r\n" + "Zo\xC2\x85" + "e\r\n" + ",\r\n" + "Ana Ruiz,\r\n";
    // The second argument holds the account names already taken and the third the teacher's
    // classes. Both are matched without regard to case: "SAM ROE" refuses Sam Roe, and "algebra
    // ii" comes back in the class's own spelling.
    const RosterPreview p = preview_roster(file, {"teacher", "SAM ROE"}, {"Algebra II"});
    EXPECT_TRUE(p.problem.empty()) << p.problem;
    EXPECT_TRUE(p.header);
    struct Expected {
        int line;
        const char* name;
        const char* class_name;
        const char* refusal;  // a part of it
    };
    const Expected expected[] = {
        {2, "Pat Lee", "", ""},
        {3, "Al Ito", "Algebra II", ""},
        {4, "pat lee", "", "twice"},
        {5, "", "Algebra II", "empty"},
        {6, "Bad\tTab", "", "control characters"},
        {7, "Sam Roe", "", "there already"},
        {8, "Jo Kim", "", "no class of yours is named \"Chemistry\""},
        {9, long_name.c_str(), "", "64 bytes"},
        {10,
         "Zo\xC2\x85"
         "e",
         "", "control characters"},
        {12, "Ana Ruiz", "", ""},  // the row with no text is skipped
    };
    // Fatal, because the loop below reads p.entries at the table's indexes.
    ASSERT_EQ(p.entries.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(p.entries[i].line, expected[i].line);
        EXPECT_EQ(p.entries[i].name, expected[i].name);
        EXPECT_EQ(p.entries[i].class_name, expected[i].class_name);
        // An empty refusal means the row will be added. It needs a branch of its own, since
        // find("") succeeds in any text and would let a wrong refusal pass.
        if (*expected[i].refusal == '\0')
            EXPECT_EQ(p.entries[i].refusal, "");
        else
            EXPECT_NE(p.entries[i].refusal.find(expected[i].refusal), std::string::npos)
                << p.entries[i].refusal;
    }
    EXPECT_EQ(p.added(), 3);
}

TEST(RosterPreview, WithoutAHeaderTheFirstColumnIsTheNameAndLatin1IsRead) {
    // Thirty names from a Latin-1 spreadsheet, a second column left alone.
    std::string file;
    for (int i = 1; i <= 30; ++i)
        file += "Andr\xE9 " + std::to_string(i) + ",seat " + std::to_string(i) + "\r\n";
    const RosterPreview p = preview_roster(file, {}, {});
    EXPECT_FALSE(p.header);
    ASSERT_EQ(p.entries.size(), 30u);
    EXPECT_EQ(p.added(), 30);
    EXPECT_EQ(p.entries[0].name, "Andr\xC3\xA9 1");
    // 17 bytes, counted after the change to UTF-8: 8 for the name with its two-byte é, 1 for the
    // comma, 6 for the seat and 2 for the line end.
    EXPECT_EQ(p.text.substr(0, 17), "Andr\xC3\xA9 1,seat 1\r\n");
    // The text the page sends back to add them gives the same preview.
    const RosterPreview again = preview_roster(p.text, {}, {});
    EXPECT_EQ(again.added(), 30);
    EXPECT_EQ(again.entries[29].name, p.entries[29].name);
}

TEST(RosterPreview, FilesRefusedWhole) {
    struct Case {
        std::string file;
        const char* problem;
    };
    std::string too_long;
    // Counting from 0 up to and including the limit makes one row too many.
    for (std::size_t i = 0; i <= max_roster_rows; ++i)
        too_long += "S" + std::to_string(i) + "\n";
    const Case cases[] = {
        {"Name\r\n\"Pat Lee\r\n", "never closed"},
        {"Name,Class\r\n", "names no students"},
        {"", "names no students"},
        {too_long, "more than 1000 rows"},
    };
    for (const Case& c : cases) {
        const RosterPreview p = preview_roster(c.file, {}, {});
        EXPECT_NE(p.problem.find(c.problem), std::string::npos) << c.file.substr(0, 40);
    }
}

}  // namespace
