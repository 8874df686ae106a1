/*
 * Checks keyboard, clock and screen calls against a scripted backend. The fixture attaches pc
 * before a test body and detaches it afterwards; in between, tests queue keys, a pause or a
 * hang-up on pc and make the vpc calls that meet them.
 */
#include "platform/headless.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/vpc.h"

namespace zol {

namespace {

class Headless : public ::testing::Test {
  protected:
    void SetUp() override { vpc::attach(&pc); }
    // Runs before pc is destroyed, so vpc keeps no pointer to a dead backend.
    void TearDown() override { vpc::attach(nullptr); }
    vpc::HeadlessBackend pc;
};

TEST_F(Headless, KeysTypedWhileBusyWaitInOrder) {
    pc.type_text("ab");
    pc.type(vpc::key::f9);
    EXPECT_TRUE(vpc::bios_key_waiting());
    // Scan code in the high byte, character in the low: 0x1E with 0x61 for "a".
    EXPECT_EQ(vpc::bios_read_key(), 0x1E61);
    EXPECT_EQ(vpc::bios_read_key(), 0x3062);
    EXPECT_TRUE(vpc::bios_key_waiting());
    EXPECT_EQ(vpc::bios_read_key(), vpc::key::f9);
    EXPECT_FALSE(vpc::bios_key_waiting());
}

TEST_F(Headless, APauseRunsTheClockOnlyAsFarAsTheProgramWaits) {
    const std::int64_t start = pc.now_ms;
    pc.pause(2500);
    pc.type(vpc::key::enter);
    EXPECT_FALSE(vpc::wait_key(1000));
    EXPECT_EQ(pc.now_ms - start, 1000);
    EXPECT_FALSE(vpc::wait_key(1000));
    // Two full waits used 2000 of the 2500 ms, so this one ends after 500, at the key.
    EXPECT_TRUE(vpc::wait_key(1000));
    EXPECT_EQ(pc.now_ms - start, 2500);
    EXPECT_EQ(vpc::bios_read_key(), vpc::key::enter);
}

TEST_F(Headless, AWaitWithoutScriptedKeysEndsTheTest) {
    EXPECT_THROW(vpc::bios_read_key(), vpc::InputExhausted);
}

int hangup_calls = 0;
void count_hangup() {
    ++hangup_calls;
}

TEST_F(Headless, AHangUpGoesThroughTheProgramsRoutineAndEndsIt) {
    hangup_calls = 0;
    vpc::set_hangup_handler(count_hangup);
    pc.hangup();
    try {
        vpc::bios_read_key();
        FAIL() << "the program did not end";
    } catch (const vpc::ProgramExit& end) {
        // count_hangup returns normally, yet the read still ends in this exception.
        EXPECT_EQ(end.status, -99);
    }
    EXPECT_EQ(hangup_calls, 1);
}

TEST_F(Headless, TheScreenIsShownWhenTheProgramWaits) {
    vpc::dos_write("hello");
    EXPECT_NE(pc.row_text(0).substr(0, 5), "hello");
    pc.type(vpc::key::space);
    vpc::bios_read_key();
    EXPECT_EQ(pc.row_text(0).substr(0, 5), "hello");
}

}  // namespace

}  // namespace zol
