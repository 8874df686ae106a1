// The class report: its arithmetic against Score & Analysis on the same score files, the CSV a
// spreadsheet reads, and the report command.
#include "server/class_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "analysis/analysis_run.h"
#include "analysis/analysis_table.h"
#include "analysis/report_text.h"
#include "server/class_table.h"
#include "server/report_command.h"
#include "server/server.h"
#include "shared/score_io.h"
#include "tests/analysis/analysis_files.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/test_database.h"

namespace zol {

using namespace zol::server;
namespace fs = std::filesystem;

namespace {

// These tests put the same score bytes where each reader looks and compare what comes back.
// Accounts go into a store and score files into each student's folder; class_report gathers them,
// class_table turns the result into text cells, and csv_text or the report command prints those.
// The expected percents are taken from the text report of the analysis code, so the two
// calculations are held to each other. The command tests need the analysis table in place before a
// run can succeed, and read the exit status along with the combined output.
constexpr std::size_t first_percent_column = 4;  // name, status, answered, right, then percents

// The percents of the report Score & Analysis prints for the score and table files in the
// current folder: the whole, the three groups, the six topics, as its rows show them.
std::vector<std::string> analysis_percents() {
    // The order matters: the count works on the answers and the table already in run, and the
    // report prints what the count left there.
    analysis::AnalysisRun run;
    read_scores(run.scores, ScoreRead::whole);
    analysis::read_analysis_table(run);
    analysis::count_answers(run);
    std::istringstream report(analysis::report_bytes(run));
    std::vector<std::string> percents;
    std::string line;
    while (std::getline(report, line)) {
        const bool whole = line.find("Percent Correct") != std::string::npos;
        // A row starts with two spaces (rfind at position 0 is a prefix test) and is longer than
        // 44 characters. Lines with QUESTIONS or '=' are turned away, so headings and totals do
        // not add values.
        const bool row = line.size() > 44 && line.find("QUESTIONS") == std::string::npos &&
                         line.rfind("  ", 0) == 0 && line.find('=') == std::string::npos;
        // The value is whatever follows the last space or '=', so a line ending in "= 43.3" gives
        // "43.3".
        if (whole || row)
            percents.push_back(line.substr(line.find_last_of(" =") + 1));
    }
    return percents;
}

class ClassReportTest : public ::testing::Test {
  protected:
    // The fixture's members are built before SetUp runs, so database_.open has already been called
    // when this check is made.
    void SetUp() override { ZOL_SKIP_WITHOUT(database_); }
    // Empty score_bytes make an account with no folder and no score file, which is how a student
    // who has never run a test is set up.
    std::int64_t add(const std::string& name, const std::string& score_bytes) {
        const std::int64_t id = *store_.add_account(name, "unused hash", false);
        if (!score_bytes.empty()) {
            const fs::path home = student_home(folder_.path().string(), id);
            fs::create_directories(home);
            write_file((home / score_file_name).string(), score_bytes);
        }
        return id;
    }

    // store_ is opened from the two members above it, so this order must stay. Destruction runs in
    // reverse and closes the store before the database and the folder go.
    ScratchFolder folder_;
    TestDatabase database_;
    Store store_{database_.open(folder_.path())};
};

TEST_F(ClassReportTest, PercentsAreScoreAndAnalysisOwnOnTheSameFiles) {
    std::string no_topic_six = fixture_topics();
    // Offset 55 is question 56, so only the last five questions change: 56 to 59 join topic 5 and
    // question 60 gets the 7.
    no_topic_six.replace(55, 5, "55557");  // topic 6 left empty; a digit 7 has no row at all
    struct Case {
        const char* why;
        std::string topics;
        std::string answers;
    };
    // The figures in the labels are not checked here, only that both reports agree. The 6.25 case
    // matters because that tie is exact in binary: rounding ties to even would show 6.2, not 6.3.
    // With 18.75 both rules give 18.8.
    const Case cases[] = {
        {"all right", fixture_topics(), fixture_keys()},
        {"a fresh file", fixture_topics(), std::string(60, '0')},
        {"1 of 16 is 6.25, shown 6.3", fixture_topics(), answers_with_correct({1, 3, 12, 0, 7, 3})},
        {"3 of 16 is 18.75, shown 18.8", fixture_topics(),
         answers_with_correct({3, 1, 5, 9, 2, 1})},
        {"skips and blanks", fixture_topics(), std::string(30, '9') + fixture_keys().substr(30)},
        {"an empty topic", no_topic_six, fixture_keys()},
        {"an empty topic, nothing right", no_topic_six, std::string(60, '9')},
    };
    for (const Case& c : cases) {
        const std::string table_file = analysis_table_file(fixture_keys(), c.topics);
        const std::string scores = score_file("Ann", c.answers);
        write_file(analysis_table_file_name, table_file);
        write_file(score_file_name, scores);
        const std::vector<std::string> expected = analysis_percents();
        // One whole, three groups and six topics make 10. An empty topic must still print its row,
        // and a filter that misses or adds a line stops the test here.
        ASSERT_EQ(expected.size(), 10u) << c.why;

        // Clears the Ann of the previous case, so that the report has exactly one row. On the
        // first pass there may be no folder yet, which remove_all accepts.
        fs::remove_all(folder_.path() / students_folder);
        for (const Account& account : store_.accounts())
            store_.remove_account(account.id);
        add("Ann", scores);
        const auto table = read_analysis_table_at(analysis_table_file_name);
        ASSERT_TRUE(table);
        const TextTable text = class_table(class_report(store_, folder_.path().string(), *table));
        ASSERT_EQ(text.rows.size(), 1u);
        const std::vector<std::string> shown(text.rows[0].begin() + first_percent_column,
                                             text.rows[0].end());
        EXPECT_EQ(shown, expected) << c.why;
    }
}

TEST_F(ClassReportTest, RowsSayTheStatusAsTheMenuDoesAndCountOnlyChoicesAsAnswered) {
    // 20 right, 10 skipped, 5 answered with choice 1 and 25 blank make the 60 answers.
    std::string answers = fixture_keys().substr(0, 20) + std::string(10, '9') +
                          std::string(5, '1') + std::string(25, '0');
    std::string tutorial = score_file("Cy", fixture_keys());
    // Changes the status line from 4 to 8, a completed tutorial. Both strings are 5 bytes, so the
    // rest of the file keeps its place; if the pattern were not found, replace would throw.
    tutorial.replace(tutorial.find("\r\n4\r\n"), 5, "\r\n8\r\n");
    add("Ann", score_file("Ann", answers));
    add("Bo", "");
    add("Cy", tutorial);
    store_.add_account(std::string(teacher_name), "unused hash", false);
    write_file(analysis_table_file_name, analysis_table_file(fixture_keys(), fixture_topics()));
    const auto table = read_analysis_table_at(analysis_table_file_name);
    ASSERT_TRUE(table);
    const TextTable text = class_table(class_report(store_, folder_.path().string(), *table));
    ASSERT_EQ(text.rows.size(), 3u);  // the teacher is no student
    EXPECT_EQ(text.rows[0][0], "Ann");
    EXPECT_EQ(text.rows[0][1], "Test Mode completed");
    EXPECT_EQ(text.rows[0][2], "25");  // 20 right and 5 wrong; skips and blanks are no answer
    // 20 right in question order, plus question 31 (key 1); 36 to 60 hold nothing.
    EXPECT_EQ(text.rows[0][3], "21");
    // Without a score file the 12 cells after the status are blank, not zero, which keeps Bo apart
    // from a student whose file holds no answers.
    EXPECT_EQ(text.rows[1], std::vector<std::string>({"Bo", "No name entered", "", "", "", "", "",
                                                      "", "", "", "", "", "", ""}));
    EXPECT_EQ(text.rows[2][1], "Tutorial Mode completed");
    EXPECT_EQ(text.rows[2][4], "100.0");
}

TEST(ClassCsv, QuotesWhatNeedsItAndKeepsUtf8) {
    struct Case {
        std::string name;
        std::string field;
    };
    // A field with a comma or quote is wrapped in quotes, its own quotes doubled. One starting
    // with =, - or @ first gets an apostrophe, so a spreadsheet takes it as text; in the HYPERLINK
    // case the apostrophe therefore lies inside the quotes.
    const Case cases[] = {
        {"Ann Lee", "Ann Lee"},
        {"Lee, Ann", "\"Lee, Ann\""},
        {"Ann \"Nan\" Lee", "\"Ann \"\"Nan\"\" Lee\""},
        {"\"", "\"\"\"\""},
        {"Zoë Ångström", "Zoë Ångström"},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"-1+2", "'-1+2"},
        {"@home", "'@home"},
    };
    for (const Case& c : cases) {
        TextTable table;
        table.headings = {"Name", "Right"};
        table.rows = {{c.name, "3"}};
        EXPECT_EQ(csv_text(table), "Name,Right\r\n" + c.field + ",3\r\n") << c.name;
    }
}

TEST(ClassCsv, HeadingsNameEveryGroupAndTopicAndLabelsWithCommasAreQuoted) {
    // A report with no students still gives the heading line. None of the 14 labels contains a
    // comma, so none is quoted here.
    const TextTable table = class_table(ClassReport{});
    const std::string csv = csv_text(table);
    EXPECT_EQ(csv,
              "Name,Status,Answered,Right,Percent,Pre-Algebra & Elementary Algebra,"
              "Intermediate Algebra & Coordinate Geometry,Plane Geometry & Trigonometry,"
              "Pre-Algebra,Elementary Algebra,Intermediate Algebra,Coordinate Geometry,"
              "Plane Geometry,Trigonometry\r\n");
}

TEST_F(ClassReportTest, TheCommandPrintsTheTableOrTheCsvAndSaysWhenTheTableIsMissing) {
    // The account name differs from the "Zoe" in the score file, so the rows below also show that
    // the report prints the account's name.
    add("Zoë, \"Z\"", score_file("Zoe", fixture_keys()));
    add("Al", "");
    Settings settings;
    settings.data_folder = folder_.path().string();
    settings.launcher = (folder_.path() / "bin" / "zolmath").string();
    // Joins normal and error output, so a search finds the text in either; the status tells the
    // outcomes apart: 0 printed, 1 no table, 2 wrong arguments.
    auto run = [&](std::vector<std::string> arguments, std::string& out) {
        std::ostringstream o, e;
        const int status = run_report_command(store_, settings, arguments, o, e);
        out = o.str() + e.str();
        return status;
    };
    std::string out;
    EXPECT_EQ(run({"report"}, out), 1);
    EXPECT_NE(out.find("cannot read the analysis table"), std::string::npos) << out;

    fs::create_directories(folder_.path() / "share" / "zolmath");
    write_file((folder_.path() / "share/zolmath" / analysis_table_file_name).string(),
               analysis_table_file(fixture_keys(), fixture_topics()));
    EXPECT_EQ(run({"report", "--csv"}, out), 0);
    // The leading line break ties the match to the start of a row.
    EXPECT_NE(out.find("\r\n\"Zoë, \"\"Z\"\"\",Test Mode completed,60,60,100.0,100.0,100.0,"
                       "100.0,100.0,100.0,100.0,100.0,100.0,100.0\r\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\r\nAl,No name entered,,,,,,,,,,,,\r\n"), std::string::npos) << out;

    EXPECT_EQ(run({"report"}, out), 0);
    // The columns line up by characters, the name's two-byte letter taking one.
    EXPECT_NE(out.find("Name      Status               Answered"), std::string::npos) << out;
    // The name is 8 characters but 9 bytes. With two spaces it fills 10 columns, the same as
    // "Name" and its six spaces in the heading.
    EXPECT_NE(out.find("\nZoë, \"Z\"  Test Mode completed  60"), std::string::npos) << out;
    EXPECT_NE(out.find("T6 = Trigonometry\n"), std::string::npos) << out;

    EXPECT_EQ(run({"report", "--tsv"}, out), 2);
}

// Each report is of one practice test: --test 2 reads the score files in the students' test2/
// folders and test 2's own table, and test 1's score files do not count there.
TEST_F(ClassReportTest, TheCommandReportsOneTestAtATime) {
    const std::int64_t zoe = add("Zoe", score_file("Zoe", fixture_keys()));
    add("Al", "");
    const fs::path zoe_two = student_home(folder_.path().string(), zoe) + "/test2";
    fs::create_directories(zoe_two);
    // Test 2 is all blanks while test 1 is all right, so the figures show which file was read:
    // 0,0,0.0 or 60,60,100.0.
    write_file((zoe_two / score_file_name).string(), score_file("Zoe", std::string(60, '0')));
    Settings settings;
    settings.data_folder = folder_.path().string();
    settings.launcher = (folder_.path() / "bin" / "zolmath").string();
    const fs::path share = folder_.path() / "share" / "zolmath";
    // Only the folder is made for now. Test 1's table is installed next, so the first run below
    // also proves that it does not stand in for test 2's.
    fs::create_directories(share / "test2");
    write_file((share / analysis_table_file_name).string(),
               analysis_table_file(fixture_keys(), fixture_topics()));
    auto run = [&](std::vector<std::string> arguments, std::string& out) {
        std::ostringstream o, e;
        const int status = run_report_command(store_, settings, arguments, o, e);
        out = o.str() + e.str();
        return status;
    };
    std::string out;
    EXPECT_EQ(run({"report", "--test", "2", "--csv"}, out), 1);  // no table of test 2 yet
    EXPECT_NE(out.find("share/zolmath/test2/zm_zol.dat"), std::string::npos) << out;
    write_file((share / "test2" / analysis_table_file_name).string(),
               analysis_table_file(fixture_keys(), fixture_topics()));
    ASSERT_EQ(run({"report", "--test", "2", "--csv"}, out), 0) << out;
    EXPECT_NE(out.find("\r\nZoe,Test Mode completed,0,0,0.0,"), std::string::npos) << out;
    EXPECT_NE(out.find("\r\nAl,No name entered,"), std::string::npos) << out;
    ASSERT_EQ(run({"report", "--test", "1", "--csv"}, out), 0) << out;
    EXPECT_NE(out.find("\r\nZoe,Test Mode completed,60,60,100.0,"), std::string::npos) << out;
    // A missing number, numbers outside the range, a repeated option, and "22", which would pass
    // if only its first digit were read.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"report", "--test"},
                                                  {"report", "--test", "4"},
                                                  {"report", "--test", "0"},
                                                  {"report", "--test", "2", "--test", "3"},
                                                  {"report", "--test", "22"}}) {
        EXPECT_EQ(run(wrong, out), 2) << wrong.back();
        // rfind at position 0 requires the output to begin with the usage line, so nothing may be
        // printed before it.
        EXPECT_EQ(out.rfind("usage: zolmath-server class report [--test N]", 0), 0u) << out;
    }
}

}  // namespace

}  // namespace zol
