// The shipped content passes the checker, and a fixture broken in each way fails it with a
// message that names the place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/common/scratch_folder.h"
#include "tools/check_content/content_check.h"

namespace zol {

namespace {

namespace fs = std::filesystem;

// The folder a user gets of one form: the banks assembled from its question sources, the rest
// as shipped.
void assemble_form(const fs::path& form, const fs::path& folder) {
    // The iterator does not go into subfolders, so assembling data/ takes nothing from the test2
    // and test3 folders inside it. No .dat file is copied: the banks and zm_zol.dat, which the
    // tests below edit, come from the bank maker.
    for (const auto& entry : fs::directory_iterator(form)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".hlp" || ext == ".g2" || ext == ".pic")
            fs::copy_file(entry.path(), folder / entry.path().filename());
    }
    const std::string command =
        std::string(ZOL_MAKE_BANK) + " " + (form / "questions").string() + " " + folder.string();
    // ASSERT leaves only this function. The caller goes on with an incomplete folder, and the test
    // is already marked as failed.
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// Gives one line for each problem, and an empty string when the checker finds none.
std::string problems_in(const fs::path& folder) {
    std::string all;
    for (const ContentProblem& p : check_content(folder.string()))
        all += describe(p) + "\n";
    return all;
}

// Holds test 1 in a scratch folder where a test can damage it. The members are public because the
// Breakage functions work on a Content from outside the class.
class Content : public ::testing::Test {
  public:
    void SetUp() override { assemble_form(ZOL_DATA_DIR, folder.path()); }

    std::string problems() { return problems_in(folder.path()); }

    // Changes only the first occurrence, so the text to find must be long enough to hit the right
    // place. The new text may have another length, which moves everything after it.
    void replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = read_whole_file(file);
        const std::size_t at = text.find(from);
        // Stops a case whose text has gone from the shipped content; without it, text.replace
        // would throw on npos.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        write_file(file, text);
    }

    // The files are opened by bare name, as in first_header, so this folder has to be the working
    // directory while the test runs.
    ScratchFolder folder;
};

// Every form the suite ships, test 1 in data/ and tests 2 and 3 in their folders once these hold
// their sixty questions.
class ShippedForm : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedForm, IsInOrder) {
    // An empty parameter leaves the path at data/ itself, which is test 1.
    const fs::path form = fs::path(ZOL_DATA_DIR) / GetParam();
    if (!fs::exists(form / "questions" / "q60.txt"))
        GTEST_SKIP() << form << " does not hold its sixty questions yet";
    // ShippedForm does not derive from Content, whose SetUp would assemble test 1 before every
    // form.
    ScratchFolder folder;
    assemble_form(form, folder.path());
    EXPECT_EQ(problems_in(folder.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Forms, ShippedForm, ::testing::Values("", "test2", "test3"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // The first parameter is empty and cannot serve as a test name, so
                             // the names test1 to test3 come from the index and depend on the
                             // order above.
                             return "test" + std::to_string(param.index + 1);
                         });

// The header line of question 1, the first record of bank 1 (line 3 of the file).
std::string first_header() {
    const std::string bank = read_whole_file("zolm05.dat");
    const std::size_t line3 = bank.find("\r\n", bank.find("\r\n") + 2) + 2;
    return bank.substr(line3, 30);
}

// One way to damage the content and a part of the message it must cause. The function is a plain
// pointer, so the lambdas below cannot capture anything.
struct Breakage {
    const char* what;
    void (*apply)(Content& content);
    const char* message;
};

// Google Test finds this function through the namespace of Breakage; without it, a failing case
// would be shown as raw bytes.
void PrintTo(const Breakage& b, std::ostream* os) {
    *os << b.what;
}

class Broken : public Content, public ::testing::WithParamInterface<Breakage> {
  public:
    // The column is a zero-based offset and the field must be exactly three characters, or the
    // fields after it would shift. Column 12 with "  7", for example, changes question_number from
    // 1 to 7.
    void change_header(int column, const char* field) {
        const std::string header = first_header();
        std::string changed = header;
        changed.replace(static_cast<std::size_t>(column), 3, field);
        replace("zolm05.dat", header, changed);
    }
    // Sets the correct_answer field of a question in bank 1, found by its source's header.
    void change_key(int question, const char* field) {
        char name[16];
        std::snprintf(name, sizeof name, "q%02d.txt", question);
        // The bank repeats the source's header line, so its first 30 characters locate the record
        // without counting lines in the bank. Only the bank is edited, not the key in zm_zol.dat,
        // so the streak and balance cases depend on the checker reading the keys from the headers.
        const std::string source = read_whole_file(fs::path(ZOL_DATA_DIR) / "questions" / name);
        const std::string header = source.substr(0, 30);
        std::string changed = header;
        // The key is the place of the letter among the question's five: 5 is E on an odd question,
        // while 1 is F and 3 is H on an even one.
        changed.replace(9, 3, field);
        replace("zolm05.dat", header + "\r\n", changed + "\r\n");
    }
    using Content::replace;
};

// The cases cast the Content back to Broken, which is valid because each test object here is one.
// The message is searched for within the full list, since one edit may cause several problems.
TEST_P(Broken, TheCheckerNamesTheFault) {
    GetParam().apply(*static_cast<Content*>(this));
    const std::string found = problems();
    EXPECT_NE(found.find(GetParam().message), std::string::npos) << found;
}

// Changing question 3's key from C to E is used for three cases, because it breaks three rules at
// once: E comes three times in a row, E is used 7 times instead of 6, and the solution still names
// C.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Broken,
    ::testing::Values(
        Breakage{"question number",
                 [](Content& c) { static_cast<Broken&>(c).change_header(12, "  7"); },
                 "zolm05.dat:3: question 1: question_number is 7, its place makes it 1"},
        Breakage{"letter set", [](Content& c) { static_cast<Broken&>(c).change_header(27, "  1"); },
                 "zolm05.dat:3: question 1: letter_set must be 0 (A-E) for an odd question"},
        Breakage{"key position",
                 [](Content& c) { static_cast<Broken&>(c).change_header(18, " 40"); },
                 "question 1: the key position shows"},
        Breakage{"hint count", [](Content& c) { static_cast<Broken&>(c).change_header(6, "  9"); },
                 "question 1: hint_lines must be 1 to 4"},
        Breakage{"record length",
                 [](Content& c) {
                     const std::string bank = read_whole_file("zolm05.dat");
                     c.replace("zolm05.dat", bank.substr(0, 6), bank.substr(0, 3) + " 99");
                 },
                 "zolm05.dat:3: question 1: the record has 99 lines"},
        Breakage{"long line",
                 [](Content& c) {
                     // The 70 letters and the 5 characters of the choice's label already make 75,
                     // over the limit of 73 whatever text follows.
                     c.replace("zolm05.dat", "\r\n   A ", "\r\n" + std::string(70, 'x') + "   A ");
                 },
                 "question 1: the line is longer than 73 characters"},
        Breakage{"analysis table", [](Content& c) { c.replace("zm_zol.dat", "\r\n", "\r\n9"); },
                 "zm_zol.dat:2: question 1: the answer key is 9"},
        Breakage{"help markup", [](Content& c) { c.replace("zol_m.hlp", "\r\n", "\r\n@unclosed"); },
                 "zol_m.hlp:2: markup"},
        Breakage{"help width",
                 [](Content& c) { c.replace("zol_mx.hlp", "\r\n", "\r\n" + std::string(72, 'w')); },
                 "zol_mx.hlp:2: the line does not fit the help window's 71 columns"},
        Breakage{"help index", [](Content& c) { c.replace("zol_mt.hlp", "  2", " 88"); },
                 "zol_mt.hlp:1: page 0 runs from line 88"},
        Breakage{"missing picture", [](Content&) { fs::remove("zolm01.g2"); },
                 "zolm01.g2: a question uses this figure, but the picture file is missing"},
        // Question 3's key C made E, as questions 5 and 7 are.
        Breakage{"odd streak", [](Content& c) { static_cast<Broken&>(c).change_key(3, "  5"); },
                 "zm_zol.dat:2: question 7: questions 3, 5 and 7 all have the key E"},
        Breakage{"odd balance", [](Content& c) { static_cast<Broken&>(c).change_key(3, "  5"); },
                 "zm_zol.dat:2: among the odd questions E is the key 7 times; each letter must "
                 "be 6 times"},
        Breakage{"answer named", [](Content& c) { static_cast<Broken&>(c).change_key(3, "  5"); },
                 "question 3: the solution says \"The answer is C\", but the correct letter is E"},
        // Question 10's key K made F, the first choice as on questions 8 and 9.
        Breakage{"position streak",
                 [](Content& c) { static_cast<Broken&>(c).change_key(10, "  1"); },
                 "zm_zol.dat:2: question 10: questions 8, 9 and 10 all have the key in the first "
                 "place"},
        // Question 2's key G made H, as questions 4 and 6 are.
        Breakage{"even streak", [](Content& c) { static_cast<Broken&>(c).change_key(2, "  3"); },
                 "zm_zol.dat:2: question 6: questions 2, 4 and 6 all have the key H"},
        Breakage{"even balance", [](Content& c) { static_cast<Broken&>(c).change_key(2, "  3"); },
                 "among the even questions G is the key 5 times; each letter must be 6 times"},
        Breakage{"answer not named",
                 [](Content& c) { c.replace("zolm05.dat", "The answer is A.", "So it is A."); },
                 "question 1: the solution never says \"The answer is A\""},
        Breakage{"power notation",
                 [](Content& c) { c.replace("zolm05.dat", "(x + 5)^2  for", "(x + 5)~4  for"); },
                 "question 9: a power is written with ^, not with the superscript two ~4"},
        // Question 56's check line as it once was: all 73 columns of Tutorial Mode's solution
        // window, so the two lines after it never showed there, though Explanation Mode's wider
        // window showed them.
        Breakage{"line end lost",
                 [](Content& c) {
                     // The shipped line has 67 characters, and writing out the squares adds 6. The
                     // resulting 73 are still within the line limit, so only the rule about a full
                     // window line can catch it.
                     c.replace(
                         "zolm08.dat",
                         "Check: RP^2 = 4 + 49 = 53 and RQ^2 = 49 + 4 = 53.  The answer is F.",
                         "Check: RP^2 = 2^2 + 7^2 = 53 and RQ^2 = 7^2 + 2^2 = 53.  The answer "
                         "is F.");
                 },
                 "zolm08.dat:219: question 56: the line fills every column of Tutorial Mode's "
                 "solution window (73 columns), so its line end is dropped and the lines after it "
                 "never show"},
        Breakage{"help of another form",
                 [](Content& c) { c.replace("zol_ms.hlp", "TEST #1", "TEST #2"); },
                 "zol_ms.hlp:3: the help names test 2, the form is test 1"},
        Breakage{"help naming no form",
                 [](Content& c) { c.replace("menu1.hlp", "PRACTICE TEST #1", "PRACTICE"); },
                 "menu1.hlp: the help never names its form, \"TEST #1\""},
        Breakage{"title naming no form",
                 [](Content& c) { c.replace("zm_zol.dat", "ZOL MATH TEST #1", "ZOL MATH"); },
                 "zm_zol.dat:1: the title must name its form"},
        Breakage{"topic count",
                 [](Content& c) { static_cast<Broken&>(c).change_header(24, "  2"); },
                 "zm_zol.dat:2: topic 1 has 13 questions; the form gives it 14"}),
    [](const ::testing::TestParamInfo<Breakage>& param) {
        // The descriptions contain blanks, which test names may not, so the index is used; a case
        // inserted in the middle renames those after it.
        return "case" + std::to_string(param.index);
    });

}  // namespace

}  // namespace zol
