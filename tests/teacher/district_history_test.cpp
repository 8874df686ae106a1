// When the system drops the watcher's events, the history stores the students' folders again:
// only those of the suites this node runs, never an old cache of a student who has run on
// another node since.
#include <gtest/gtest.h>

#include <filesystem>

#include "server/history.h"
#include "server/node_registry.h"
#include "server/student_files.h"
#include "tests/analysis/analysis_files.h"
#include "tests/common/scratch_folder.h"

namespace zol {

using namespace zol::server;
namespace fs = std::filesystem;

TEST(DistrictHistory, LostEventsStoreOnlyTheFoldersOfThisNodesSuites) {
    ScratchFolder folder;
    write_file("zm_zol.dat", analysis_table_file(fixture_keys(), fixture_topics()));
    Store store((folder.path() / "server.sqlite").string());
    const std::int64_t ann = *store.add_account("Ann", "unused hash", false);
    const std::int64_t kim = *store.add_account("Kim", "unused hash", false);
    const fs::path students = folder.path() / students_folder;
    for (const std::int64_t id : {ann, kim})
        fs::create_directories(students / std::to_string(id));
    // Ann ran on another node after this one: what this folder holds of hers is old.
    write_file((students / std::to_string(ann) / "sm_zol.dat").string(), "ann, long ago");
    store_file(store.database(), ann, "sm_zol.dat", "ann, since, elsewhere", "b");
    // Kim's suite runs here.
    beat(store.database(), "a", now_milliseconds());
    ASSERT_EQ(claim_session(store.database(), kim, "a", now_milliseconds()), Claim::held);

    boost::asio::io_context io;
    History history(io, store, folder.path().string(), "zm_zol.dat", {}, "a");
    // More events than the system queues while nobody reads them (each of another file, so none
    // are merged), the last answer's write among them.
    const fs::path kims = students / std::to_string(kim);
    for (int i = 0; i < 10000; ++i)
        write_file((kims / ("scratch" + std::to_string(i))).string(), "x");
    write_file((kims / "sm_zol.dat").string(), "kim, the last answer");
    io.run_for(std::chrono::milliseconds(500));

    EXPECT_EQ(stored_file(store.database(), kim, "sm_zol.dat"), "kim, the last answer");
    EXPECT_EQ(stored_file(store.database(), ann, "sm_zol.dat"), "ann, since, elsewhere");
}

}  // namespace zol
