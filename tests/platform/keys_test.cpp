#include "platform/keys.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zol {

namespace {

using vpc::KeyDecoder;
using Keys = std::vector<std::uint16_t>;
namespace key = vpc::key;

Keys decode_all(const std::string& bytes) {
    KeyDecoder decoder;
    Keys keys = decoder.feed(bytes);
    for (std::uint16_t k : decoder.flush())
        keys.push_back(k);
    return keys;
}

void append(Keys& to, const Keys& more) {
    to.insert(to.end(), more.begin(), more.end());
}

struct Case {
    const char* terminal;
    std::string bytes;
    Keys keys;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.terminal;
}

std::string case_name(const ::testing::TestParamInfo<Case>& param) {
    return "case" + std::to_string(param.index);
}

class TerminalKeys : public ::testing::TestWithParam<Case> {};

TEST_P(TerminalKeys, DecodeToPcKeyCodes) {
    const Case& c = GetParam();
    EXPECT_EQ(decode_all(c.bytes), c.keys) << c.terminal;
}

INSTANTIATE_TEST_SUITE_P(
    PlainKeys, TerminalKeys,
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
        Case{"Backspace as DEL and as ^H", "\x7f\x08", {key::backspace, key::backspace}},
        Case{"Enter as CR and LF", "\r\n", {key::enter, key::enter}},
        Case{"lone Esc", "\x1b", {key::escape}},
        Case{"letters in both cases", "aZf", {0x1E61, 0x2C5A, 0x2166}},
        Case{"digits, blank, Tab, Ctrl-C", "1 \t\x03", {0x0231, key::space, key::tab, 0x2E03}},
        Case{"unknown sequences are dropped", "\x1b[99~x", {0x2D78}},
        Case{"an unfinished sequence is dropped", "\x1b[1;", {}},
        Case{"a control byte breaks a sequence and is read anew", "\x1b[1;\r", {key::enter}}),
    case_name);

// The bytes xterm (379) and tmux (3.3a) were seen to send, and those of the Linux console's
// default keymap. The codes are the PC's: Shift-F1 0x54.., Ctrl-F1 0x5E.., Alt-F1 0x68..
INSTANTIATE_TEST_SUITE_P(
    ModifiedKeys, TerminalKeys,
    ::testing::Values(Case{"xterm and tmux Shift/Ctrl/Alt-F1",
                           "\x1b[1;2P\x1b[1;5P\x1b[1;3P",
                           {0x5400, 0x5E00, 0x6800}},
                      Case{"xterm and tmux Shift/Ctrl/Alt-F5",
                           "\x1b[15;2~\x1b[15;5~\x1b[15;3~",
                           {0x5800, 0x6200, 0x6C00}},
                      Case{"Alt-F10, Ctrl-F12, Shift-F3",
                           "\x1b[21;3~\x1b[24;5~\x1b[1;2R",
                           {0x7100, 0x8A00, 0x5600}},
                      Case{"Ctrl/Alt-Left, Ctrl/Alt-Up",
                           "\x1b[1;5D\x1b[1;3D\x1b[1;5A\x1b[1;3A",
                           {0x7300, 0x9B00, 0x8D00, 0x9800}},
                      Case{"Ctrl-Del, Alt-PageUp", "\x1b[3;5~\x1b[5;3~", {0x9300, 0x9900}},
                      Case{"Shift with the cursor keys gives the plain key, as on the PC",
                           "\x1b[1;2D\x1b[1;2H",
                           {key::left, key::home}},
                      Case{"Ctrl-Alt-F1 counts as Alt", "\x1b[1;7P", {0x6800}},
                      Case{"back-tab is Shift-Tab", "\x1b[Z", {0x0F00}},
                      Case{"Linux console Shift-F3 .. Shift-F10 (F13-F20)",
                           "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
                           {0x5600, 0x5700, 0x5800, 0x5900, 0x5A00, 0x5B00, 0x5C00, 0x5D00}},
                      Case{"Linux console Shift-F1 and Shift-F2 arrive as F11 and F12",
                           "\x1b[23~\x1b[24~",
                           {key::f11, key::f12}},
                      Case{"old xterm's modifier inside ESC O", "\x1bO2P\x1bO5A", {0x5400, 0x8D00}},
                      Case{"xterm's other-keys form: Alt-x, Ctrl-Enter",
                           "\x1b[27;3;120~\x1b[27;5;13~",
                           {0x2D00, 0x1C0A}}),
    case_name);

// Terminals that send Alt as an Esc before the key (tmux, the Linux console, xterm with
// metaSendsEscape): the PC's Alt codes, character code 0.
INSTANTIATE_TEST_SUITE_P(
    AltKeys, TerminalKeys,
    ::testing::Values(
        Case{"Alt-q, Alt-a, Alt-Shift-A",
             "\x1bq\x1b"
             "a\x1b"
             "A",
             {0x1000, 0x1E00, 0x1E00}},
        Case{"Alt-1, Alt-9, Alt-0, Alt--, Alt-=",
             "\x1b"
             "1\x1b"
             "9\x1b"
             "0\x1b-\x1b=",
             {0x7800, 0x8000, 0x8100, 0x8200, 0x8300}},
        Case{"Alt-Enter, Alt-Tab, Alt-Backspace", "\x1b\r\x1b\t\x1b\x7f", {0x1C00, 0xA500, 0x0E00}},
        Case{"Alt-Esc", "\x1b\x1b", {0x0100}},
        Case{"Alt-Up as Esc before the arrow", "\x1b\x1b[A", {0x9800}},
        Case{"Alt-F1 as Esc before F1", "\x1b\x1bOP", {0x6800}},
        Case{"Alt-[ and Alt-P at the end of the input", "\x1b[", {0x1A00}},
        Case{"Alt-Shift-P alone", "\x1bP", {0x1900}},
        Case{"Ctrl-Alt-letter gives nothing, as on the PC", "\x1b\x01x", {0x2D78}},
        Case{"Alt with a character no key gives", "\x1b\xc3\xa9x", {0x2D78}}),
    case_name);

// Characters beyond ASCII that code page 437 has arrive as the PC's Alt-number entry gives
// them: scan code 0 and the code page's byte.
INSTANTIATE_TEST_SUITE_P(
    Utf8Characters, TerminalKeys,
    ::testing::Values(
        Case{"é ñ Ñ ü ß in UTF-8",
             "\xc3\xa9\xc3\xb1\xc3\x91\xc3\xbc\xc3\x9f",
             {0x82, 0xA4, 0xA5, 0x81, 0xE1}},
        Case{"a character the code page lacks (€, ą) is dropped alone",
             "\xe2\x82\xac\xc4\x85x",
             {0x2D78}},
        Case{"a cut sequence takes no key after it along", "\xc3x\xe2\x82y", {0x2D78, 0x1579}},
        Case{"a stray continuation byte is dropped alone", "\xa9x", {0x2D78}},
        Case{"control glyphs of the code page are not typed", "\xe2\x98\xba", {}}),
    case_name);

// Latin-1 as the locale gives it: each byte one character.
std::array<char32_t, 128> latin1_upper_half() {
    std::array<char32_t, 128> table{};
    for (std::size_t k = 0; k < table.size(); ++k)
        table[k] = static_cast<char32_t>(0x80 + k);
    return table;
}

TEST(KeyDecoder, ReadsASingleByteCharsetByteByByte) {
    KeyDecoder latin1;
    latin1.use_single_byte_charset(latin1_upper_half());
    // ë (0xEB) would be a three-byte UTF-8 lead: here it is one letter and the blank and "S"
    // after it are keys of their own.
    Keys keys = latin1.feed("Zo\xeb Smith");
    append(keys, latin1.flush());
    EXPECT_EQ(keys,
              (Keys{0x2C5A, 0x186F, 0x89, key::space, 0x1F53, 0x326D, 0x1769, 0x1474, 0x2368}));
    EXPECT_FALSE(latin1.pending());
    // C1 controls and signs the code page lacks (¤) are dropped; Alt with a letter too.
    EXPECT_EQ(latin1.feed("\x9b\xa4\x1b\xe9x"), Keys{0x2D78});

    // The C locale names no character above ASCII: each such byte is dropped alone.
    KeyDecoder c_locale;
    c_locale.use_single_byte_charset({});
    EXPECT_EQ(c_locale.feed("\xc3\xa9x"), Keys{0x2D78});
}

TEST(KeyDecoder, WaitsForTheRestOfASplitSequence) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b").empty());
    EXPECT_TRUE(decoder.pending());
    EXPECT_TRUE(decoder.feed("[2").empty());
    EXPECT_EQ(decoder.feed("0~"), Keys{key::f9});
    EXPECT_FALSE(decoder.pending());
}

// Every key sequence split anywhere gives the same key as when it comes whole.
TEST(KeyDecoder, KeysSplitAtEveryByte) {
    for (const std::string bytes : {"\x1b[1;5D", "\x1b[15;3~", "\x1b\x1bOP", "\x1b[[C", "\x1b\r"}) {
        const Keys whole = decode_all(bytes);
        ASSERT_EQ(whole.size(), 1u);
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            KeyDecoder decoder;
            Keys keys = decoder.feed(bytes.substr(0, cut));
            append(keys, decoder.feed(bytes.substr(cut)));
            EXPECT_EQ(keys, whole) << "cut at " << cut;
        }
    }
}

// Replies a terminal sends to queries or on its own; none of their bytes may become a key.
const std::vector<Case> reports = {
    {"kitty graphics reply (APC)", "\x1b_Gi=31;OK\x1b\\", {}},
    {"kitty graphics error (APC)", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\", {}},
    {"DECRQSS reply (DCS)", "\x1bP1$r0;1m\x1b\\", {}},
    {"XTGETTCAP reply (DCS)", "\x1bP1+r544e=787465726d\x1b\\", {}},
    {"colour reply ended by BEL (OSC)", "\x1b]11;rgb:0000/0000/0000\x07", {}},
    {"colour reply ended by ST (OSC)", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\", {}},
    {"privacy message (PM)", "\x1b^note\x1b\\", {}},
    {"primary device attributes", "\x1b[?62;4;22c", {}},
    {"secondary device attributes", "\x1b[>41;379;0c", {}},
    {"window size in characters", "\x1b[8;25;80t", {}},
    {"window size in pixels", "\x1b[4;400;640t", {}},
    {"cursor position", "\x1b[24;80R", {}},
    {"cursor position at row 1 beyond the modifier numbers", "\x1b[1;40R", {}},
    {"mode report", "\x1b[?1049;2$y", {}},
};

// "a", the report, "b": only the two keys, however the bytes are cut into reads.
TEST(KeyDecoder, DropsReportsSplitAnywhere) {
    const Keys expected = {0x1E61, 0x3062};
    for (const Case& report : reports) {
        const std::string bytes = "a" + report.bytes + "b";
        EXPECT_EQ(decode_all(bytes), expected) << report.terminal;
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            KeyDecoder decoder;
            Keys keys = decoder.feed(bytes.substr(0, cut));
            append(keys, decoder.feed(bytes.substr(cut)));
            EXPECT_EQ(keys, expected) << report.terminal << ", cut at " << cut;
        }
        KeyDecoder bytewise;
        Keys keys;
        for (char c : bytes)
            append(keys, bytewise.feed(std::string(1, c)));
        EXPECT_EQ(keys, expected) << report.terminal << ", byte by byte";
        EXPECT_FALSE(bytewise.pending()) << report.terminal;
    }
}

// A reply that stops longer than the Esc delay (a slow link) is still not typed when the rest
// comes; the flush in between only settles bytes that may be a key.
TEST(KeyDecoder, ALateRestOfAReplyIsStillDropped) {
    for (const std::string& report :
         {std::string("\x1b_Gi=31;OK\x1b\\"), std::string("\x1b[?62;4;22c"),
          std::string("\x1b]11;rgb:0000/0000/0000\x07")}) {
        for (std::size_t cut = 3; cut + 2 < report.size(); ++cut) {
            KeyDecoder decoder;
            Keys keys = decoder.feed(report.substr(0, cut));
            append(keys, decoder.flush());
            append(keys, decoder.feed(report.substr(cut) + "q"));
            EXPECT_EQ(keys, Keys{0x1071}) << report.substr(1) << ", cut at " << cut;
        }
    }
}

// A key's sequence cut short by the Esc delay is given up, however far it had come: the letter
// typed after the pause is a key of its own. "ESC [" and "ESC O" alone were Alt with the letter.
TEST(KeyDecoder, ALetterAfterAPartialKeySequenceAndAPauseCounts) {
    const Keys c = {0x2E63};
    struct Partial {
        std::string bytes;
        std::size_t keys_before;
    };
    for (const Partial& p : {Partial{"\x1b[", 1}, Partial{"\x1bO", 1}, Partial{"\x1b[1;", 0},
                             Partial{"\x1b[1;5", 0}, Partial{"\x1b[15", 0}, Partial{"\x1b[[", 0},
                             Partial{"\x1bO5", 0}, Partial{"\x1b\x1b[1;", 0}}) {
        KeyDecoder decoder;
        Keys before = decoder.feed(p.bytes);
        append(before, decoder.flush());
        EXPECT_EQ(before.size(), p.keys_before) << p.bytes.substr(1);
        EXPECT_EQ(decoder.feed("c"), c) << p.bytes.substr(1);
        EXPECT_FALSE(decoder.pending());
    }
}

// A report whose end is lost must not take the keyboard: any Esc (a key or a sequence) ends it,
// and past a length no reply reaches, keys count again.
TEST(KeyDecoder, AnUnendedReportGivesTheKeyboardBack) {
    EXPECT_EQ(decode_all("\x1b_Gi=31;O\x1b[A"), Keys{key::up});
    EXPECT_EQ(decode_all("\x1bP1$r\x1b"), Keys{key::escape});

    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b_G" + std::string(3000, 'z')).empty());
    Keys later = decoder.feed(std::string(3000, 'z') + "q");
    ASSERT_FALSE(later.empty());
    EXPECT_LT(later.size(), 3000u);
    EXPECT_EQ(later.back(), 0x1071);
}

TEST(EscDelay, FollowsEscdelay) {
    struct Setting {
        std::optional<std::string> value;
        int delay;
    };
    const Setting settings[] = {
        {std::nullopt, 100}, {"", 100},   {"250", 250},  {"0", 0},
        {"abc", 100},        {"-5", 100}, {"25ms", 100}, {"999999", 10000},
    };
    for (const Setting& s : settings) {
        if (s.value)
            ASSERT_EQ(setenv("ESCDELAY", s.value->c_str(), 1), 0);
        else
            ASSERT_EQ(unsetenv("ESCDELAY"), 0);
        EXPECT_EQ(vpc::esc_delay_ms(), s.delay) << s.value.value_or("(unset)");
    }
    unsetenv("ESCDELAY");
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

}  // namespace zol
