// Failed sign-ins slow down guessing without holding up a student who mistypes once. The counts
// are in the store, so these run on a database of their own.
#include "server/throttle.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "server/schema.h"
#include "server/secrets.h"
#include "server/sign_in_guard.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/test_database.h"

using namespace zol::server;
using namespace std::chrono_literals;

namespace {

// A store of the current layout in a scratch folder; more connections to it act as other
// servers sharing it.
class Counts {
  public:
    Counts() { bring_up_to_date(db()); }
    Database& db() { return *db_; }
    std::unique_ptr<Database> another_server() { return database_.connect(folder_.path()); }
    const TestDatabase& database() const { return database_; }

  private:
    ScratchFolder folder_;
    TestDatabase database_;
    std::unique_ptr<Database> db_ = database_.connect(folder_.path());
};

}  // namespace

TEST(Throttle, RefusesAfterTheFailuresAllowedUntilTheWindowHasPassed) {
    Counts counts;
    ZOL_SKIP_WITHOUT(counts.database());
    Throttle throttle(counts.db(), "test", 3, 60s, 100);
    const auto t0 = Throttle::Clock::now();
    throttle.failed("pat", t0);
    throttle.failed("pat", t0 + 1s);
    EXPECT_TRUE(throttle.allowed("pat", t0 + 2s));
    throttle.failed("pat", t0 + 2s);
    EXPECT_FALSE(throttle.allowed("pat", t0 + 2s));
    EXPECT_EQ(throttle.wait_seconds("pat", t0 + 2s), 58);
    EXPECT_TRUE(throttle.allowed("kim", t0 + 2s));  // one key never holds up another
    EXPECT_FALSE(throttle.allowed("pat", t0 + 59s));
    EXPECT_TRUE(throttle.allowed("pat", t0 + 60s));
    // A failure after the window counts afresh.
    throttle.failed("pat", t0 + 61s);
    EXPECT_TRUE(throttle.allowed("pat", t0 + 61s));
}

TEST(Throttle, ASuccessForgetsTheFailures) {
    Counts counts;
    ZOL_SKIP_WITHOUT(counts.database());
    Throttle throttle(counts.db(), "test", 2, 60s, 100);
    const auto t0 = Throttle::Clock::now();
    throttle.failed("pat", t0);
    throttle.succeeded("pat");
    throttle.failed("pat", t0);
    EXPECT_TRUE(throttle.allowed("pat", t0));
}

TEST(Throttle, TracksNoMoreKeysThanItsCapacity) {
    Counts counts;
    ZOL_SKIP_WITHOUT(counts.database());
    Throttle throttle(counts.db(), "test", 1, 60s, 3);
    const auto t0 = Throttle::Clock::now();
    for (int i = 0; i < 10; ++i)
        throttle.failed("address-" + std::to_string(i), t0 + std::chrono::seconds(i));
    EXPECT_EQ(throttle.tracked(), 3u);
    // The newest are the ones still held back.
    EXPECT_FALSE(throttle.allowed("address-9", t0 + 10s));
    EXPECT_TRUE(throttle.allowed("address-0", t0 + 10s));
}

TEST(SignInGuard, HoldsBackOnlyTheGuessingPairAndDelaysTheRest) {
    Counts counts;
    ZOL_SKIP_WITHOUT(counts.database());
    SignInGuard guard(counts.db());
    const auto t0 = SignInGuard::Clock::now();
    for (int i = 0; i < failures_per_pair; ++i)
        EXPECT_EQ(guard.begin("Pat", "10.0.0.3", t0).wait_seconds, 0) << i;
    EXPECT_EQ(guard.begin("pat", "10.0.0.3", t0 + 1s).wait_seconds, 59);
    // Elsewhere the name is never refused: its failures only slow the answer down.
    const auto elsewhere = guard.begin("Pat", "10.0.0.1", t0 + 1s);
    EXPECT_EQ(elsewhere.wait_seconds, 0);
    EXPECT_EQ(elsewhere.delay, 0ms);
    for (int i = 0; i < 10; ++i)
        guard.begin("Pat", "10.0.0." + std::to_string(10 + i), t0 + 2s);
    const auto slowed = guard.begin("Pat", "10.0.0.1", t0 + 2s);
    EXPECT_EQ(slowed.wait_seconds, 0);
    EXPECT_EQ(slowed.delay, longest_delay);
    // A right password takes its own count back; a withdrawn attempt too.
    guard.succeeded("Pat", "10.0.0.1");
    guard.withdraw("Pat", "10.0.0.1");
    EXPECT_EQ(guard.begin("Pat", "10.0.0.1", t0 + 3s).wait_seconds, 0);
}

TEST(SignInGuard, TheDelayDoublesFromItsFirstStepToItsLongest) {
    struct Case {
        int failures;
        std::chrono::milliseconds delay;
    } cases[] = {{0, 0ms},    {5, 0ms},     {6, 250ms},   {7, 500ms},
                 {9, 2000ms}, {10, 4000ms}, {11, 4000ms}, {1000, 4000ms}};
    for (const Case& c : cases)
        EXPECT_EQ(guess_delay(c.failures, 5), c.delay) << c.failures;
}

TEST(Throttle, ForgetsRunOutWindowsAndKeepsNoTypedText) {
    Counts counts;
    ZOL_SKIP_WITHOUT(counts.database());
    Throttle throttle(counts.db(), "test", 3, 60s, 100);
    const auto t0 = Throttle::Clock::now();
    for (const char* key : {"Pat", "Kim", "10.0.0.3"})
        throttle.failed(key, t0);
    auto typed = counts.db().prepare(
        "SELECT count(*) FROM sign_in_failures WHERE subject IN ('Pat', 'Kim', '10.0.0.3')");
    ASSERT_TRUE(typed->step());
    EXPECT_EQ(typed->integer(0), 0);
    EXPECT_EQ(throttle.tracked(), 3u);
    // A new key's first failure clears the windows that have run out.
    throttle.failed("Lee", t0 + 60s);
    EXPECT_EQ(throttle.tracked(), 1u);
    EXPECT_EQ(throttle.failures("Lee", t0 + 60s), 1);
}

TEST(Throttle, AClockSetBackHoldsNoKeyBackLongerThanAWindow) {
    Counts counts;
    ZOL_SKIP_WITHOUT(counts.database());
    Throttle throttle(counts.db(), "test", 3, 60s, 100);
    const auto t0 = Throttle::Clock::now();
    // Counted by a server whose clock is a few seconds ahead: still counted here...
    for (int i = 0; i < 3; ++i)
        throttle.failed("pat", t0 + 5s);
    EXPECT_EQ(throttle.failures("pat", t0), 3);
    EXPECT_EQ(throttle.wait_seconds("pat", t0), 60);
    // ...but counted before the clock went back an hour, it has run out.
    for (int i = 0; i < 3; ++i)
        throttle.failed("kim", t0 + 1h);
    EXPECT_TRUE(throttle.allowed("kim", t0));
    EXPECT_EQ(throttle.failed("kim", t0), 1);
}

// Servers sharing the store count at once: no count is lost, and no more attempts than a
// name and address may make get through between them.
TEST(SignInGuard, ServersCountingAtOnceLoseNoCount) {
    Counts counts;
    ZOL_SKIP_WITHOUT(counts.database());
    ASSERT_TRUE(secrets_ready());
    constexpr int servers = 4;
    constexpr int attempts_each = 10;
    std::vector<std::unique_ptr<Database>> stores;
    for (int i = 0; i < servers; ++i)
        stores.push_back(counts.another_server());
    std::vector<int> tried(servers, 0);
    std::vector<std::thread> threads;
    const auto t0 = SignInGuard::Clock::now();
    for (int i = 0; i < servers; ++i)
        threads.emplace_back([&, i] {
            SignInGuard guard(*stores[static_cast<std::size_t>(i)]);
            for (int n = 0; n < attempts_each; ++n) {
                tried[static_cast<std::size_t>(i)] +=
                    guard.begin("Pat", "10.0.0.3", t0).wait_seconds == 0 ? 1 : 0;
                // Guesses at many names from one address, never refused there.
                guard.begin("name " + std::to_string(i * attempts_each + n), "10.0.0.4", t0);
            }
        });
    for (auto& thread : threads)
        thread.join();
    int passed = 0;
    for (const int n : tried)
        passed += n;
    EXPECT_EQ(passed, failures_per_pair);
    Throttle addresses(counts.db(), "address", free_failures_per_address, guess_window,
                       guess_capacity);
    EXPECT_EQ(addresses.failures("10.0.0.4", t0), servers * attempts_each);
}

// Two servers each counting afresh a key whose window ran out, while each clears the rows that
// have run out: neither clean-up may wait for the other's row, or the two would wait for each
// other and the database would end one sign-in with an error.
TEST(Throttle, TwoServersClearingAtOnceNeverWaitForEachOther) {
    Counts counts;
    ZOL_SKIP_WITHOUT(counts.database());
    const auto first = counts.another_server();
    const auto second = counts.another_server();
    const auto t0 = Throttle::Clock::now();
    Throttle one(*first, "test", 3, 60s, 100);
    // This server has just cleared up, so its next new window clears nothing.
    one.failed("elsewhere", t0);
    Throttle(counts.db(), "test", 3, 60s, 100).failed("pat", t0 - 10min);
    Throttle(counts.db(), "test", 3, 60s, 100).failed("kim", t0 - 10min);

    first->begin();
    EXPECT_EQ(one.failed("pat", t0 + 1ms), 1);
    auto other = std::async(std::launch::async, [&] {
        in_transaction(*second, [&] {
            // Counts kim afresh, then clears: pat's old row is the first server's now.
            Throttle(*second, "test", 3, 60s, 100).failed("kim", t0 + 1ms);
        });
    });
    // Give the other a moment to reach its clean-up, then clear here too.
    std::this_thread::sleep_for(200ms);
    EXPECT_NO_THROW(Throttle(*first, "test", 3, 60s, 100).failed("lee", t0 + 2ms));
    EXPECT_NO_THROW(first->commit());
    EXPECT_NO_THROW(other.get());
    Throttle look(counts.db(), "test", 3, 60s, 100);
    for (const char* key : {"pat", "kim", "lee"})
        EXPECT_EQ(look.failures(key, t0 + 3ms), 1) << key;
}
