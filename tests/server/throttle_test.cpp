// Failed sign-ins slow down guessing without holding up a student who mistypes once.
#include "server/throttle.h"

#include <gtest/gtest.h>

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
