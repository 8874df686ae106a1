/*
 * Checks the conversion of student names between UTF-8 and code page 437, one byte per character.
 * Characters a name may not hold are dropped, and the result is cut to the field's length. A table
 * covers chosen inputs, and a sweep over the 256 byte values checks that the accepted ones survive
 * the way there and back.
 */
#include "formats/student_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"

namespace zol {

namespace {

struct Case {
    const char* what;
    std::string utf8;
    std::string cp437;
};

TEST(StudentName, FromUtf8KeepsWhatANameMayHold) {
    // Literals are split where a letter such as e or b follows a hex escape, which would otherwise
    // take it as another digit.
    const Case cases[] = {
        {"ASCII as it is, @ too", "Pat O'Neil-Lee @ 3", "Pat O'Neil-Lee @ 3"},
        {"accented letters one byte each", "Jos\u00e9 N\u00fa\u00f1ez",
         "Jos\x82 N\xA3\xA4"
         "ez"},
        {"capitals, \u00df and Greek letters", "\u00c7\u00c9\u00d1 \u00df \u03a9",
         "\x80\x90\xA5 \xE1 \xEA"},
        {"{|}~, signs, lines and letters the code page lacks", "a{|}~\u00a3\u2502\u0141\u20acb",
         "ab"},
        {"control characters", "a\tb\nc\x7f", "abc"},
        {"malformed UTF-8 takes nothing after it along",
         "a\xc3z\xe2\x82"
         "b\xa9",
         "azb"},
        {"cut to the field", std::string(30, 'w'), std::string(22, 'w')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_from_utf8(c.utf8), c.cp437) << c.what;
    std::string accented;
    // These are 60 bytes of UTF-8 but 30 characters; the limit of 22 counts converted characters,
    // so no letter is split.
    for (int k = 0; k < 30; ++k)
        accented += "\u00e9";
    EXPECT_EQ(name_from_utf8(accented), std::string(22, '\x82'));
    EXPECT_EQ(name_from_utf8("abcdef", 3), "abc");
}

TEST(StudentName, EveryNameCharacterGoesToUtf8AndBack) {
    std::string all;
    // An int, since an 8-bit counter would never reach 256.
    for (int c = 0; c < 256; ++c) {
        const auto byte = static_cast<unsigned char>(c);
        const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            vpc::is_cp437_letter(byte);
        if (letter) {
            EXPECT_TRUE(is_name_character(byte)) << c;
        }
        if (c < ' ' || (c >= '{' && c < 0x80) || c == 0x9C || c == 0xB3 || c == 0xF8) {
            EXPECT_FALSE(is_name_character(byte)) << c;
        }
        if (is_name_character(byte))
            all += static_cast<char>(byte);
    }
    // Goes in pieces of the longest name, because name_from_utf8 would cut anything longer.
    for (std::size_t at = 0; at < all.size(); at += longest_student_name) {
        const std::string part = all.substr(at, longest_student_name);
        EXPECT_EQ(name_from_utf8(name_to_utf8(part)), part);
    }
    // A score file's line end is not part of the name.
    EXPECT_EQ(name_to_utf8("Jos\x82\r\n"), "Jos\u00e9");
}

}  // namespace

}  // namespace zol
