// Failed sign-ins slow down guessing without holding up a student who mistypes once.
#include "server/throttle.h"

#include <gtest/gtest.h>

#include "server/sign_in_guard.h"

using namespace zol::server;
using namespace std::chrono_literals;

TEST(Throttle, RefusesAfterTheFailuresAllowedUntilTheWindowHasPassed) {
    Throttle throttle(3, 60s, 100);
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
    Throttle throttle(2, 60s, 100);
    const auto t0 = Throttle::Clock::now();
    throttle.failed("pat", t0);
    throttle.succeeded("pat");
    throttle.failed("pat", t0);
    EXPECT_TRUE(throttle.allowed("pat", t0));
}

TEST(Throttle, TracksNoMoreKeysThanItsCapacity) {
    Throttle throttle(1, 60s, 3);
    const auto t0 = Throttle::Clock::now();
    for (int i = 0; i < 10; ++i)
        throttle.failed("address-" + std::to_string(i), t0 + std::chrono::seconds(i));
    EXPECT_EQ(throttle.tracked(), 3u);
    // The newest are the ones still held back.
    EXPECT_FALSE(throttle.allowed("address-9", t0 + 10s));
    EXPECT_TRUE(throttle.allowed("address-0", t0 + 10s));
}

TEST(SignInGuard, HoldsBackOnlyTheGuessingPairAndDelaysTheRest) {
    SignInGuard guard;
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
