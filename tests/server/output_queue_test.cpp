// A browser that falls behind gets its backlog dropped and a whole new screen, never an
// ever-growing buffer on the server.
#include "server/output_queue.h"

#include <gtest/gtest.h>

using namespace zol::server;

TEST(OutputQueue, SendsEverythingWaitingInOneMessage) {
    OutputQueue queue(100);
    EXPECT_FALSE(queue.ready());
    EXPECT_FALSE(queue.push("ab"));
    EXPECT_FALSE(queue.push("cd"));
    ASSERT_TRUE(queue.ready());
    EXPECT_EQ(queue.start_write(), "abcd");
    EXPECT_FALSE(queue.ready());  // one message on its way at a time
    EXPECT_FALSE(queue.push("ef"));
    EXPECT_FALSE(queue.finish_write());
    ASSERT_TRUE(queue.ready());
    EXPECT_EQ(queue.start_write(), "ef");
}

TEST(OutputQueue, PastTheLimitWithNothingOnItsWayDropsAndAsksForARepaintAtOnce) {
    OutputQueue queue(10);
    queue.push("12345678");
    EXPECT_TRUE(queue.push("abc"));
    EXPECT_EQ(queue.backlog(), cancel_sequence.size());
    EXPECT_EQ(queue.start_write(), cancel_sequence);
    EXPECT_FALSE(queue.finish_write());
}

TEST(OutputQueue, PastTheLimitWhileSendingAsksForTheRepaintOnceTheMessageHasGone) {
    OutputQueue queue(10);
    queue.push("12345");
    queue.start_write();
    EXPECT_FALSE(queue.push("abcdef"));  // 11 bytes held: dropped, but the message is still out
    EXPECT_FALSE(queue.push("more"));    // the repaint to come draws this too
    EXPECT_FALSE(queue.ready());
    EXPECT_TRUE(queue.finish_write());
    ASSERT_TRUE(queue.ready());
    EXPECT_EQ(queue.start_write(), cancel_sequence);
    EXPECT_FALSE(queue.finish_write());
    EXPECT_FALSE(queue.push("screen"));
    EXPECT_EQ(queue.start_write(), "screen");
}
