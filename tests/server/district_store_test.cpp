// The district's registry and the students' kept files in the store, as two nodes reach them
// through connections of their own: who may take a student when, whose writes are kept, and a
// finished run two nodes note at once kept once.
#include <gtest/gtest.h>

#include "server/class_report.h"
#include "server/history.h"
#include "server/node_registry.h"
#include "server/student_files.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/test_database.h"

using namespace zol::server;
namespace fs = std::filesystem;

namespace {

constexpr std::int64_t now = 1'800'000'000'000;

class DistrictStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ZOL_SKIP_WITHOUT(database_);
        fs::create_directories(folder_.path() / students_folder);
        id_ = *a_.add_account("Pat Lee", "unused hash", false);
    }
    // Node B's own connection to the same store.
    Database& b() { return *b_db_; }

    ScratchFolder folder_;
    TestDatabase database_;
    Store a_{database_.open(folder_.path())};
    std::unique_ptr<Database> b_db_ = database_.connect(folder_.path());
    std::int64_t id_ = 0;
};

TEST_F(DistrictStore, AStudentIsTakenFreeOrFromADeadNodeAndOtherwiseAskedFor) {
    Database& a = a_.database();
    beat(a, "a", now);
    beat(b(), "b", now);
    EXPECT_EQ(claim_session(a, id_, "a", now), Claim::held) << "no one had the student";
    EXPECT_EQ(claim_session(a, id_, "a", now), Claim::held) << "it was this node's already";
    EXPECT_EQ(claim_session(b(), id_, "b", now), Claim::waiting) << "node a lives";
    EXPECT_EQ(sessions_of(a, "a").at(id_), "taken-over") << "node a is asked to let go";
    EXPECT_EQ(claim_session(b(), id_, "b", now + 100), Claim::waiting) << "until it does";
    release_session(a, id_, "a");
    EXPECT_EQ(claim_session(b(), id_, "b", now + 200), Claim::held);
    EXPECT_TRUE(sessions_of(a, "a").empty());
    EXPECT_EQ(sessions_of(b(), "b").at(id_), "") << "running on, asked for nothing";

    // Node b stops beating: past the dead time node a takes the student at once.
    beat(a, "a", now + node_dead_after_ms + 1000);
    EXPECT_EQ(claim_session(a, id_, "a", now + node_dead_after_ms - 1), Claim::waiting);
    EXPECT_EQ(claim_session(a, id_, "a", now + node_dead_after_ms + 1000), Claim::held);
    EXPECT_EQ(sessions_of(a, "a").at(id_), "");

    // A teacher elsewhere asks node a to end it; a node never asks itself.
    EXPECT_FALSE(ask_to_leave(a, id_, "a", "ended"));
    EXPECT_TRUE(ask_to_leave(b(), id_, "b", "ended"));
    EXPECT_EQ(sessions_of(a, "a").at(id_), "ended");
    const auto live = live_sessions(b(), now + node_dead_after_ms + 1000);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].node, "a");
}

TEST_F(DistrictStore, OnlyTheNodeRunningTheStudentOrNoneStoresTheirFiles) {
    // Code page 437 and line ends kept byte for byte: é is 0x82.
    const std::string bytes = std::string("P\x82T\r\n3600\r\n", 12);
    EXPECT_TRUE(store_file(a_.database(), id_, "sm_zol.dat", bytes, "a")) << "no one runs it";
    beat(b(), "b", now);
    ASSERT_EQ(claim_session(b(), id_, "b", now), Claim::held);
    EXPECT_FALSE(store_file(a_.database(), id_, "sm_zol.dat", "a stale cache", "a"));
    EXPECT_TRUE(store_file(b(), id_, "sm_zol.dat", bytes + "1\r\n", "b"));
    EXPECT_TRUE(store_file(b(), id_, "sm_zol.dat", bytes + "1\r\n", "b")) << "the same again";
    EXPECT_EQ(stored_file(a_.database(), id_, "sm_zol.dat"), bytes + "1\r\n");
    EXPECT_EQ(stored_file(a_.database(), id_, "test2/sm_zol.dat"), std::nullopt);
}

TEST_F(DistrictStore, AFolderIsWrittenFromTheStoreAndWhatOnlyItHasIsKept) {
    const fs::path home = folder_.path() / students_folder / std::to_string(id_);
    fs::create_directories(home);
    write_file((home / "sm_zol.dat").string(), "an old cache");
    write_file((home / ".zolmath-test").string(), "2\n");
    fs::create_directories(home / "test3");
    write_file((home / "test3/sm_zol.dat").string(), "test 3, from before the store");
    store_file(a_.database(), id_, "sm_zol.dat", "the stored run", "a");
    store_file(a_.database(), id_, "test2/sm_zol.dat", "test 2's run", "a");

    restore_student_folder(a_.database(), id_, home.string());
    EXPECT_EQ(read_whole_file((home / "sm_zol.dat").string()), "the stored run");
    EXPECT_EQ(read_whole_file((home / "test2/sm_zol.dat").string()), "test 2's run");
    EXPECT_EQ(stored_file(a_.database(), id_, "test3/sm_zol.dat"), "test 3, from before the store");
    EXPECT_EQ(stored_file(a_.database(), id_, ".zolmath-test"), "2\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 4)
        << "no temporary file is left";
    // A link in a kept file's place is not followed when the folder is stored.
    fs::remove(home / "sm_zol.dat");
    fs::create_symlink(folder_.path() / "server.sqlite", home / "sm_zol.dat");
    EXPECT_EQ(read_local_file(home.string(), "sm_zol.dat"), std::nullopt);
}

TEST_F(DistrictStore, AFinishedRunNotedByTwoNodesIsKeptOnce) {
    Attempt attempt;
    attempt.account_id = id_;
    attempt.mode_status = 4;
    attempt.answers = std::string(60, '1');
    Store b_store(database_.connect(folder_.path()), (folder_.path() / students_folder).string());
    EXPECT_TRUE(a_.add_attempt(attempt, "4:0:111:Pat"));
    EXPECT_FALSE(b_store.add_attempt(attempt, "4:0:111:Pat"));
    EXPECT_EQ(a_.attempts(id_).size(), 1u);
}

}  // namespace
