// The score file "sm_zol.dat": the only channel between the programs. Five lines (the name as
// typed, the time left twice, the mode status, a spare number) and the sixty answer digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/file_result.h"

namespace zol::inline formats {

constexpr int question_count = 60;
constexpr int fresh_time_left = 3600;  // seconds: the hour of a whole test
// Extra time a school may give: a whole test of 30 to 240 minutes.
constexpr int min_test_minutes = 30;
constexpr int max_test_minutes = 240;
constexpr int fresh_spare_number = 99;

// The answer codes a slot holds: 0 not seen, 1-5 the choice, 9 skipped in Test Mode.
constexpr std::int16_t answer_none = 0;
constexpr std::int16_t answer_skipped = 9;

// Where the student stands, as the menu offers its options by it. The file may hold any of
// 0 to 8; the values between these are never written and offer only the fresh start.
constexpr int mode_status_count = 9;
enum class ModeStatus : std::int16_t {
    fresh = 0,
    test_in_progress = 1,
    test_completed = 4,
    tutorial_in_progress = 5,
    tutorial_completed = 8,
};

struct ScoreRecord {
    char student_name[24] = {};
    std::int16_t time_left = 0;
    std::int16_t mode_status = 0;
    std::int16_t spare_number = 0;
    std::array<std::int16_t, question_count> answers{};
};

// How much of the file a program reads: the menu stops after the spare number.
enum class ScoreRead { name_and_status, whole };

// How the writer sets the mode status before writing.
enum class ScoreStatus {
    as_set,    // the name entry's fresh file
    test,      // 1 while question 60 has no code, else 4; 4 whenever the time ran out
    tutorial,  // 5 while question 60 has no answer, else 8
};

constexpr const char* score_file_name = "sm_zol.dat";

// The most of a score file that is read (a written one is under 130 bytes); the rest of a
// longer file is ignored, as are answer digits past the sixtieth.
constexpr std::size_t score_file_limit = 1024;
// The clock counts the time left in 16 bits: a time read is kept within 0 to this many seconds,
// so a number too large never wraps to a negative, expired time.
constexpr int longest_time_left = 32767;

// Reads the file into the record; fields the file does not give keep their values.
// io_error also when the file has no first line.
FileResult read_score_file(ScoreRecord& record, ScoreRead how,
                           const char* file_name = score_file_name);
// The same from the file's bytes.
FileResult parse_score_file(std::string_view bytes, ScoreRecord& record, ScoreRead how);

// Sets the mode status by the rule.
void apply_score_status(ScoreRecord& record, ScoreStatus rule, bool time_expired);

// Writes the record beside the old file, flushes it and only then puts it in its place, so a
// full disk or a crash mid-write never leaves a truncated score file: the old one stays. A
// symbolic link is written through to its target; the old file's permission bits are kept, a
// new file is the student's alone (0600). cannot_open when the file may not be written (no
// write permission, no write bit at all) or the new file cannot be made, io_error when it
// cannot be written or placed.
FileResult write_score_file(const ScoreRecord& record);

// The name as its line holds it, so that the file reads back to the same record: cut at a NUL,
// at most score_name_length characters, ended by one line feed.
constexpr int score_name_length = 22;
void fit_score_name(char (&name)[24]);

// The file's bytes as write_score_file puts them on disk (CR LF line ends, none after the
// answers), the name fitted to its line.
std::string score_file_bytes(const ScoreRecord& record);

// The seconds a fresh score file gives the timed test when the minutes are set as `minutes`
// (the launcher's ZOL_TEST_MINUTES): a whole number from 30 to 240; for none (null) or
// anything else the hour, fresh_time_left.
int fresh_time_for(const char* minutes);

// A fresh record: the name as typed (with its line feed), the time left (3600 seconds unless
// extra time is given), status 0, spare 99.
ScoreRecord fresh_scores(const char* name_line, int time_left = fresh_time_left);

}  // namespace zol::inline formats
