// What only a shared PostgreSQL store has: its server stopped and started again under a running
// zolmath-server, on a cluster of the test's own so no other test loses its database meanwhile.
#include <gtest/gtest.h>

#include <fstream>

#include "server/database_url.h"
#include "server/store.h"
#include "tests/common/postgres_cluster.h"
#include "tests/server/server_fixture.h"

using namespace std::chrono_literals;

namespace {

constexpr const char* unreachable =
    "the class server cannot reach its records; try again in a minute";

// The password the cluster was made with, which no message may show.
std::string cluster_password(const PostgresCluster& cluster) {
    std::ifstream in(cluster.folder() / "pgpass");
    std::string line;
    std::getline(in, line);
    return line.substr(line.rfind(':') + 1);
}

std::size_t lines_with(const std::string& log, const std::string& words) {
    std::size_t count = 0;
    for (auto at = log.find(words); at != std::string::npos; at = log.find(words, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(PostgreSQL, ALostConnectionIsMadeAgainOnceTheServerIsBack) {
    const auto cluster = PostgresCluster::own();
    if (!cluster->available())
        GTEST_SKIP() << cluster->why_not();
    PostgresDatabase database(*cluster);
    ScratchFolder folder;
    zol::server::Store store(zol::server::open_postgresql(database.url()), folder.path().string());
    ASSERT_TRUE(store.add_account("Pat", "h", true));

    // Restarted between two queries: the next one finds its connection gone, makes it again
    // and runs once more.
    ASSERT_TRUE(cluster->halt());
    ASSERT_TRUE(cluster->resume());
    EXPECT_TRUE(store.find_account("Pat"));

    // Stopped: every query and the check fail, naming where without the password.
    ASSERT_TRUE(cluster->halt());
    try {
        store.find_account("Pat");
        ADD_FAILURE() << "a query reached a stopped server";
    } catch (const zol::server::StoreError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("cannot reach the database " + database.url()), std::string::npos)
            << what;
        EXPECT_EQ(what.find(cluster_password(*cluster)), std::string::npos) << what;
    }
    EXPECT_THROW(store.check_file(), zol::server::StoreError);
    EXPECT_THROW(store.accounts(), zol::server::StoreError);

    ASSERT_TRUE(cluster->resume());
    EXPECT_NO_THROW(store.check_file());
    EXPECT_TRUE(store.find_account("Pat"));
    EXPECT_TRUE(store.add_account("Kim", "h", true));
}

// PostgreSQL undoes a whole transaction once a statement in it failed, where SQLite undoes the
// statement alone: a COMMIT then must not report success.
TEST(PostgreSQL, ATransactionUndoneByAFailedStatementIsNoSuccess) {
    PostgresCluster& cluster = PostgresCluster::shared();
    if (!cluster.available())
        GTEST_SKIP() << cluster.why_not();
    PostgresDatabase database(cluster);
    ScratchFolder folder;
    zol::server::Store store(zol::server::open_postgresql(database.url()), folder.path().string());
    zol::server::Database& db = store.database();
    const std::int64_t kim = *store.add_account("Kim", "h", true, zol::server::Role::teacher);
    EXPECT_THROW(
        zol::server::in_transaction(db,
                                    [&] {
                                        ASSERT_TRUE(store.add_class(kim, "never kept"));
                                        try {
                                            db.execute("SELECT no_such_column FROM classes");
                                        } catch (const zol::server::StoreError&) {
                                        }
                                    }),
        zol::server::StoreError);
    EXPECT_TRUE(store.classes().empty());
    EXPECT_TRUE(store.add_class(kim, "kept"));
}

TEST_F(ServerTest, AStoppedPostgresqlIsAnswered503WithOneLogLineAndTheClassGoesOnWhenItIsBack) {
    const auto cluster = PostgresCluster::own();
    if (!cluster->available())
        GTEST_SKIP() << cluster->why_not();
    PostgresDatabase database(*cluster);
    settings_.database = database.url();
    start();
    const std::string pat = first_sign_in("Pat", "pats own password");
    first_sign_in("Kim", "kims own password");
    PageSocket page(port(), pat, origin());
    ASSERT_TRUE(page.open());
    ASSERT_TRUE(page.wait_for_screen("Enter Student Name:")) << page.screen_words();

    testing::internal::CaptureStderr();
    ASSERT_TRUE(cluster->halt());
    const Reply refused =
        http_request(port(), "POST", "/login", "name=Kim&password=kims+own+password", "", origin());
    // The student at work goes on: the suites never wait for the database.
    page.keys("A");
    const bool typed = page.wait_for_screen("Enter Student Name: PatA", 5s);
    // The once-a-second check meets the same fault and says nothing more.
    std::this_thread::sleep_for(zol::server::node_heartbeat * 2);
    const Reply again =
        http_request(port(), "POST", "/login", "name=Kim&password=kims+own+password", "", origin());
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(cluster->resume());

    EXPECT_EQ(refused.status, 503) << refused.body;
    EXPECT_NE(refused.body.find(unreachable), std::string::npos) << refused.body;
    EXPECT_EQ(again.status, 503) << again.body;
    EXPECT_TRUE(typed) << page.screen_words();
    EXPECT_EQ(lines_with(log, "zolmath-server: database error: cannot reach the database " +
                                  database.url()),
              1u)
        << log;
    EXPECT_EQ(lines_with(log, "zolmath-server: "), 1u) << log;
    EXPECT_EQ(log.find(cluster_password(*cluster)), std::string::npos) << log;

    // Back again: the same server signs Kim in, and a class command's change reaches it.
    EXPECT_EQ(sign_in("Kim", "kims own password").size(), 64u);
    class_command({"remove", "Pat"});
    EXPECT_EQ(page.wait_for_text(
                  std::chrono::ceil<std::chrono::seconds>(zol::server::node_heartbeat) + 2s),
              zol::server::ended_message);
    stop();  // while its database is there
}
