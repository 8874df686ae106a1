/*
 * Turns score files into report rows: bytes become a ScoreRecord, the record is marked against the
 * analysis table, and the row joins a ClassReport in the order the accounts are given. Both
 * class_report overloads end in the one that takes accounts; the other first imports files from
 * the students' folders. A missing or unreadable score file becomes nullopt and still gives the
 * student a row, which status_words puts into words. The practice test's number picks the path
 * looked up in the store.
 */
#include "server/class_report.h"

#include <filesystem>

#include "server/server.h"
#include "server/student_files.h"
#include "shared/report/percent.h"
#include "shared/report/report_labels.h"

namespace zol::server {

namespace fs = std::filesystem;

std::string suite_data_folder(const std::string& launcher) {
    // Works on the text of the path alone, so links are not followed: /opt/zol/bin/zolmath gives
    // /opt/zol/share/zolmath.
    return (fs::path(launcher).parent_path() / ".." / "share" / "zolmath").lexically_normal();
}

std::string test_folder(const std::string& folder, int test) {
    return test == 1 ? folder : (fs::path(folder) / ("test" + std::to_string(test))).string();
}

std::optional<AnalysisTable> read_analysis_table_at(const std::string& path) {
    AnalysisTable table{};
    if (read_analysis_table_file(path.c_str(), table) != FileResult::ok)
        return std::nullopt;
    return table;
}

std::optional<ScoreRecord> read_student_scores(const std::string& home) {
    const std::string path = (fs::path(home) / score_file_name).string();
    ScoreRecord record;
    if (read_score_file(record, ScoreRead::whole, path.c_str()) != FileResult::ok)
        return std::nullopt;
    return record;
}

std::optional<ScoreRecord> scores_from(const std::optional<std::string>& bytes) {
    ScoreRecord record;
    // The empty case is tested first; only then may bytes be dereferenced.
    if (!bytes || parse_score_file(*bytes, record, ScoreRead::whole) != FileResult::ok)
        return std::nullopt;
    return record;
}

std::optional<ScoreRecord> stored_scores(Store& store, std::int64_t account_id, int test) {
    return scores_from(stored_file(store.database(), account_id, score_path(test)));
}

int answered_count(const Answers& answers) {
    int count = 0;
    // Codes outside 1 to 5 add nothing: 3, 0, 5, 9 count as 2.
    for (const std::int16_t code : answers)
        count += code >= 1 && code <= 5 ? 1 : 0;
    return count;
}

StudentResult student_result(const Account& account, std::optional<ScoreRecord> scores,
                             const AnalysisTable& table) {
    StudentResult result;
    result.account_id = account.id;
    result.name = account.name;
    // Moved before counting, so the lines below must read result.scores: the parameter no longer
    // holds the answers.
    result.scores = std::move(scores);
    if (result.scores) {
        result.answered = answered_count(result.scores->answers);
        result.counts = count_answers(result.scores->answers, table);
    }
    return result;
}

ClassReport class_report(Store& store, const std::string& data_folder, const AnalysisTable& table,
                         int test) {
    import_local_folders(store.database(), (fs::path(data_folder) / students_folder).string());
    return class_report(store, store.accounts(), table, test);
}

ClassReport class_report(Store& store, const std::vector<Account>& accounts,
                         const AnalysisTable& table, int test) {
    ClassReport report;
    report.table = table;
    // One call fetches the stored files of this test, keyed by account id, in place of a query per
    // student.
    const auto files = stored_files_at(store.database(), score_path(test));
    for (const Account& account : accounts) {
        if (!account.is_student())
            continue;
        const auto file = files.find(account.id);
        report.students.push_back(student_result(
            account, scores_from(file == files.end() ? std::nullopt : std::optional(file->second)),
            table));
    }
    return report;
}

std::string status_words(const StudentResult& student) {
    if (!student.scores)
        return "No name entered";
    return trimmed_label(status_text(student.scores->mode_status));
}

std::string percent_text(int correct, int questions) {
    return trimmed_label(one_decimal(percent_of(correct, questions), 0).c_str());
}

}  // namespace zol::server
