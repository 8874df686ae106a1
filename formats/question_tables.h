// Tables of texts the three question programs share.
#pragma once

namespace zol::inline formats {

// The topic name by topic_number, 21 characters with a leading blank (" Pre-Algebra         ");
// a single blank for a number outside 1-6.
const char* topic_name(int topic_number);

// The letter of a choice with its blank, "A " to "E" or "F " to "K ", for answer code 1 to 5 in
// the question's letter set (1: F G H J K, otherwise A B C D E); "" for another code.
const char* choice_letter(int answer_code, int letter_set);

// The keys that choose, in order: "abcde", or "fghjk" for letter set 1.
const char* choice_keys(int letter_set);

// Five for letter set 1, otherwise 0: added to an answer code it indexes the letter tables.
constexpr int letter_set_offset(int letter_set) {
    return letter_set == 1 ? 5 : 0;
}

}  // namespace zol::inline formats
