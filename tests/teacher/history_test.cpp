// The history: one attempt per finished run, kept after the score file is cleared, and seen
// as soon as the programs write the file.
#include "server/history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "server/class_report.h"
#include "server/server.h"
#include "tests/analysis/analysis_files.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/test_database.h"

namespace zol {

using namespace zol::server;
namespace fs = std::filesystem;

namespace {

std::string with_status(std::string file, int status) {
    file.replace(file.find("\r\n4\r\n"), 5, "\r\n" + std::to_string(status) + "\r\n");
    return file;
}

class HistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ZOL_SKIP_WITHOUT(database_);
        write_file("zm_zol.dat", analysis_table_file(fixture_keys(), fixture_topics()));
        id_ = *store_.add_account("Ann", "unused hash", false);
        home_ = student_home(folder_.path().string(), id_);
    }

    // What the programs do: the new file beside the old, then renamed into its place.
    void write_scores(const std::string& bytes) {
        fs::create_directories(home_);
        write_file(home_ + "/sm_zol.dat.new", bytes);
        fs::rename(home_ + "/sm_zol.dat.new", home_ + "/sm_zol.dat");
    }

    // Runs the event loop until the condition holds or the time has passed.
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds time = std::chrono::seconds(2)) {
        const auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) {
            io_.restart();
            io_.run_for(std::chrono::milliseconds(20));
            if (condition())
                return true;
        }
        return false;
    }
    // Gives the watcher its time (a write is seen within milliseconds), then counts.
    bool wait_for_attempts(std::size_t count) {
        wait_until([&] { return store_.attempts(id_).size() > count; },
                   std::chrono::milliseconds(300));
        return store_.attempts(id_).size() == count;
    }

    ScratchFolder folder_;
    TestDatabase database_;
    Store store_{database_.open(folder_.path())};
    boost::asio::io_context io_;
    std::int64_t id_ = 0;
    std::string home_;
};

TEST_F(HistoryTest, OneAttemptPerFinishedRunKeptAfterAClear) {
    const AnalysisTable table = *read_analysis_table_at("zm_zol.dat");
    auto scores_of = [](const std::string& bytes) {
        write_file("sm_zol.dat", bytes);
        ScoreRecord record;
        EXPECT_EQ(read_score_file(record, ScoreRead::whole), FileResult::ok);
        return std::optional<ScoreRecord>(record);
    };
    const auto test_run = scores_of(score_file("Ann", answers_with_correct({1, 3, 12, 0, 7, 3})));
    const auto under_way = scores_of(with_status(score_file("Ann", std::string(60, '0')), 1));
    const auto cleared = scores_of(with_status(score_file("Ann", std::string(60, '0')), 0));
    const auto tutorial = scores_of(with_status(score_file("Ann", fixture_keys()), 8));

    struct Step {
        const char* why;
        std::optional<ScoreRecord> scores;
        bool kept;
    };
    const Step steps[] = {
        {"a test under way is no attempt", under_way, false},
        {"the finished test is kept", test_run, true},
        {"read again, it is the same run", test_run, false},
        {"no score file at all", std::nullopt, false},
        {"the same file again after it was gone is a new run", test_run, true},
        {"cleared with option F", cleared, false},
        {"a finished tutorial", tutorial, true},
        {"and again", tutorial, false},
    };
    std::int64_t now = 1000;
    for (const Step& step : steps)
        EXPECT_EQ(note_scores(store_, id_, step.scores, table, ++now), step.kept) << step.why;

    const auto attempts = store_.attempts(id_);
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_EQ(attempts[0].mode_status, 4);
    EXPECT_EQ(attempts[0].student_name, "Ann");
    EXPECT_EQ(attempts[0].correct, 26);
    EXPECT_EQ(attempts[0].answers, answers_with_correct({1, 3, 12, 0, 7, 3}));
    EXPECT_EQ(attempt_percents(attempts[0]),
              std::vector<std::string>(
                  {"43.3", "16.7", "57.1", "66.7", "6.3", "37.5", "100.0", "0.0", "70.0", "60.0"}));
    EXPECT_EQ(attempts[0].finished_at, 1002);
    EXPECT_EQ(attempts[2].mode_status, 8);
    EXPECT_EQ(attempt_percents(attempts[2])[0], "100.0");
}

TEST_F(HistoryTest, AFinishedRunIsKeptWhenTheProgramsWriteItAndOnceAcrossARestart) {
    {
        History history(io_, store_, folder_.path().string(), "zm_zol.dat");
        ASSERT_TRUE(history.ready());
        // The student's folder is made after the server started, as on a first sign-in.
        write_scores(with_status(score_file("Ann", std::string(60, '0')), 1));
        EXPECT_TRUE(wait_for_attempts(0));
        write_scores(score_file("Ann", fixture_keys()));
        EXPECT_TRUE(wait_for_attempts(1));
        // Cleared with option F, and later the same answers again: a run of its own.
        write_scores(with_status(score_file("Ann", std::string(60, '0')), 0));
        EXPECT_TRUE(wait_until([&] { return !store_.finished_run(id_); }));
        write_scores(score_file("Ann", fixture_keys()));
        EXPECT_TRUE(wait_for_attempts(2));
    }
    History again(io_, store_, folder_.path().string(), "zm_zol.dat");
    EXPECT_TRUE(wait_for_attempts(2));
}

// Each practice test keeps its own history, marked against its own table: the folders test2/
// and test3/ the launcher makes later are watched as they appear, and a test whose table is not
// installed keeps nothing.
TEST_F(HistoryTest, EachTestKeepsItsOwnRunsMarkedAgainstItsOwnTable) {
    // Test 2's answer key is all ones, so a run's marks tell which table marked it.
    fs::create_directories("test2");
    write_file("test2/zm_zol.dat", analysis_table_file(std::string(60, '1'), fixture_topics()));
    const std::string keys = fixture_keys();
    const int ones = static_cast<int>(std::count(keys.begin(), keys.end(), '1'));
    ASSERT_GT(ones, 0);
    ASSERT_LT(ones, 60);
    History history(io_, store_, folder_.path().string(), "zm_zol.dat");
    ASSERT_TRUE(history.ready());
    ASSERT_NE(history.table(2), nullptr);
    EXPECT_EQ(history.table(3), nullptr);

    write_scores(score_file("Ann", answers_with_correct({1, 3, 12, 0, 7, 3})));
    EXPECT_TRUE(wait_for_attempts(1));
    auto write_in = [&](const std::string& test, const std::string& bytes) {
        fs::create_directories(home_ + "/" + test);
        write_file(home_ + "/" + test + "/sm_zol.dat.new", bytes);
        fs::rename(home_ + "/" + test + "/sm_zol.dat.new", home_ + "/" + test + "/sm_zol.dat");
    };
    write_in("test2", score_file("Ann", keys));
    EXPECT_TRUE(wait_until([&] { return store_.attempts(id_, 2).size() == 1; }));
    // A later run of test 2 is seen in the folder that now exists.
    write_in("test2", with_status(score_file("Ann", keys), 8));
    EXPECT_TRUE(wait_until([&] { return store_.attempts(id_, 2).size() == 2; }));
    write_in("test3", score_file("Ann", keys));
    history.note_all();

    const auto first = store_.attempts(id_, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].test, 1);
    EXPECT_EQ(first[0].correct, 26);
    const auto second = store_.attempts(id_, 2);
    ASSERT_EQ(second.size(), 2u);
    for (const Attempt& attempt : second) {
        EXPECT_EQ(attempt.test, 2);
        EXPECT_EQ(attempt.correct, ones);
        EXPECT_EQ(attempt.answers, keys);
    }
    EXPECT_EQ(second[1].mode_status, 8);
    EXPECT_TRUE(store_.attempts(id_, 3).empty());
    // Each test remembers its own finished run: test 1's is still the one already kept.
    EXPECT_TRUE(store_.finished_run(id_, 1));
    EXPECT_FALSE(note_scores(store_, id_, read_student_scores(home_), *history.table(1), 5000));
    EXPECT_EQ(store_.attempts(id_, 1).size(), 1u);
}

TEST_F(HistoryTest, WithoutTheAnalysisTableNothingIsMarked) {
    write_scores(score_file("Ann", fixture_keys()));
    History history(io_, store_, folder_.path().string(), "missing/zm_zol.dat");
    EXPECT_FALSE(history.ready());
    EXPECT_TRUE(wait_for_attempts(0));
}

}  // namespace

}  // namespace zol
