#include "platform/keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using vpc::KeyDecoder;
namespace key = vpc::key;

std::vector<std::uint16_t> decode_all(const std::string& bytes) {
    KeyDecoder decoder;
    std::vector<std::uint16_t> keys = decoder.feed(bytes);
    for (std::uint16_t k : decoder.flush())
        keys.push_back(k);
    return keys;
}

struct Case {
    const char* terminal;
    std::string bytes;
    std::vector<std::uint16_t> keys;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.terminal;
}

class TerminalKeys : public ::testing::TestWithParam<Case> {};

TEST_P(TerminalKeys, DecodeToPcKeyCodes) {
    const Case& c = GetParam();
    EXPECT_EQ(decode_all(c.bytes), c.keys) << c.terminal;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TerminalKeys,
    ::testing::Values(
        Case{"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {key::f1, key::f2, key::f3, key::f4}},
        Case{"xterm F5-F10",
             "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
             {key::f5, key::f6, key::f7, key::f8, key::f9, key::f10}},
        Case{"screen/rxvt F1-F4",
             "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
             {key::f1, key::f2, key::f3, key::f4}},
        Case{"Linux console F1-F5",
             "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
             {key::f1, key::f2, key::f3, key::f4, key::f5}},
        Case{"normal arrows",
             "\x1b[A\x1b[B\x1b[C\x1b[D",
             {key::up, key::down, key::right, key::left}},
        Case{"application arrows", "\x1bOA\x1bOD", {key::up, key::left}},
        Case{"modified keys count as the key", "\x1b[1;5A\x1b[20;2~", {key::up, key::f9}},
        Case{"Backspace as DEL and as ^H", "\x7f\x08", {key::backspace, key::backspace}},
        Case{"Enter as CR and LF", "\r\n", {key::enter, key::enter}},
        Case{"lone Esc", "\x1b", {key::escape}},
        Case{"Esc then a letter", "\x1bq", {key::escape, 0x1071}},
        Case{"letters in both cases", "aZf", {0x1E61, 0x2C5A, 0x2166}},
        Case{"digits, blank, Tab, Ctrl-C", "1 \t\x03", {0x0231, key::space, key::tab, 0x2E03}},
        Case{"unknown sequences and UTF-8 are dropped", "\x1b[99~\xc3\xa9x", {0x2D78}},
        Case{"an unfinished sequence is dropped", "\x1b[1;", {}}),
    [](const ::testing::TestParamInfo<Case>& param) {
        return "case" + std::to_string(param.index);
    });

TEST(KeyDecoder, WaitsForTheRestOfASplitSequence) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b").empty());
    EXPECT_TRUE(decoder.pending());
    EXPECT_TRUE(decoder.feed("[2").empty());
    EXPECT_EQ(decoder.feed("0~"), std::vector<std::uint16_t>{key::f9});
    EXPECT_FALSE(decoder.pending());
}

TEST(KeyCodes, AreThePcKeyboardsScanCodes) {
    EXPECT_EQ(key::f1, 59 << 8);
    EXPECT_EQ(key::f9, 67 << 8);
    EXPECT_EQ(key::enter, 28 << 8 | 13);
    EXPECT_EQ(vpc::ascii_key('A'), 0x1E41);
    EXPECT_EQ(vpc::ascii_key('k'), 0x256B);
    EXPECT_EQ(vpc::ascii_key('{'), 0x1A7B);
    EXPECT_EQ(vpc::ascii_key(0x80), 0);
}

}  // namespace
