// The score file "sm_zol.dat": the only channel between the programs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ScoreRecord {
    char student_name[24] = {};
    std::int16_t time_left = 0;
    std::int16_t mode_status = 0;
    std::int16_t spare_number = 0;
    std::array<std::int16_t, 60> answers{};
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

// Both end the program through error_exit with the label "READ_SCORES" or "WRITE_SCORES".
void read_scores(ScoreRecord& record, ScoreRead how);
void write_scores(ScoreRecord& record, ScoreStatus rule, bool time_expired = false);

// The file's bytes as write_scores puts them on disk (CR LF line ends, none after the answers).
std::string score_file_bytes(const ScoreRecord& record);

// A fresh record: the name as typed (with its line feed), 3600 seconds, status 0, spare 99.
ScoreRecord fresh_scores(const char* name_line);
