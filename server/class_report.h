// The class's results as Score & Analysis counts them: one row per student, from the score file
// kept in the store (whichever node the student ran on) and marked against the analysis table
// the installed suite ships.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/analysis_table.h"
#include "formats/score_file.h"
#include "server/store.h"
#include "shared/report/topic_counts.h"

namespace zol::server {

struct StudentResult {
    std::int64_t account_id = 0;
    std::string name;  // the account's name, as the teacher typed it
    // Empty when the student has no score file yet (no name entered).
    std::optional<ScoreRecord> scores;
    int answered = 0;  // answers holding a choice (1-5)
    TopicCounts counts;
};

struct ClassReport {
    AnalysisTable table{};
    std::vector<StudentResult> students;
};

// Where the installed suite keeps its supplied data (the analysis table among it), from where
// its launcher lies: BIN/zolmath beside SHARE/zolmath.
std::string suite_data_folder(const std::string& launcher);

// The folder of practice test `test` inside a form-1 folder (the suite's data or a student's
// folder): test 1 is the folder itself, tests 2 and 3 its test2/ and test3/, as the launcher
// keeps them.
std::string test_folder(const std::string& folder, int test);

// Reads the analysis table; nullopt when the file cannot be read.
std::optional<AnalysisTable> read_analysis_table_at(const std::string& path);

// A student's score file in their folder; nullopt when there is none or it cannot be read.
std::optional<ScoreRecord> read_student_scores(const std::string& home);

// A score file's bytes as a record; nullopt when there are none or they hold no score file.
std::optional<ScoreRecord> scores_from(const std::optional<std::string>& bytes);

// The student's score file of practice test `test` as the store keeps it.
std::optional<ScoreRecord> stored_scores(Store& store, std::int64_t account_id, int test = 1);

// The number of answers that hold a choice.
int answered_count(const Answers& answers);

// One student's row from a score file, as Score & Analysis marks it.
StudentResult student_result(const Account& account, std::optional<ScoreRecord> scores,
                             const AnalysisTable& table);

// Every student (the teachers' accounts left out) in account order, with their stored score
// file of practice test `test`. The score files in the students' folders under `data_folder`
// that the store has none of yet (a server upgraded from one that kept none there) are stored
// first.
ClassReport class_report(Store& store, const std::string& data_folder, const AnalysisTable& table,
                         int test = 1);
// The same of these accounts' students alone: a teacher's classes, or one class.
ClassReport class_report(Store& store, const std::vector<Account>& accounts,
                         const AnalysisTable& table, int test = 1);

// The mode status in the menu's words; "No name entered" when there is no score file.
std::string status_words(const StudentResult& student);

// A percent as the report shows it, without the padding: "6.3", "100.0".
std::string percent_text(int correct, int questions);

}  // namespace zol::server
