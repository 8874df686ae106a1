/*
 * Looks up topic names, choice letters and the matching keys in fixed tables, checking topic
 * numbers and answer codes before they serve as an index.
 */
#include "formats/question_tables.h"

namespace zol::inline formats {

namespace {

const char* const topic_names[7] = {
    " ",
    " Pre-Algebra         ",
    " Elementary Algebra  ",
    " Intermediate Algebra",
    " Coordinate Geometry ",
    " Plane Geometry      ",
    " Trigonometry        ",
};

const char* const choice_letters[11] = {"",   "A ", "B ", "C ", "D ", "E ",
                                        "F ", "G ", "H ", "J ", "K "};

}  // namespace

const char* topic_name(int topic_number) {
    return topic_number >= 1 && topic_number <= 6 ? topic_names[topic_number] : topic_names[0];
}

const char* choice_letter(int answer_code, int letter_set) {
    if (answer_code < 1 || answer_code > 5) {
        return "";
    }
    // Code 3 in letter set 1 gives index 3 + 5 = 8, which is "H "; the letters go from H straight
    // to J.
    return choice_letters[answer_code + letter_set_offset(letter_set)];
}

const char* choice_keys(int letter_set) {
    return letter_set == 1 ? "fghjk" : "abcde";
}

}  // namespace zol::inline formats
