#include "server/class_report.h"

#include <filesystem>

#include "server/server.h"
#include "shared/report/percent.h"
#include "shared/report/report_labels.h"

namespace zol::server {

namespace fs = std::filesystem;

std::string suite_data_folder(const std::string& launcher) {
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

int answered_count(const Answers& answers) {
    int count = 0;
    for (const std::int16_t code : answers)
        count += code >= 1 && code <= 5 ? 1 : 0;
    return count;
}

StudentResult student_result(const Account& account, std::optional<ScoreRecord> scores,
                             const AnalysisTable& table) {
    StudentResult result;
    result.account_id = account.id;
    result.name = account.name;
    result.scores = std::move(scores);
    if (result.scores) {
        result.answered = answered_count(result.scores->answers);
        result.counts = count_answers(result.scores->answers, table);
    }
    return result;
}

ClassReport class_report(Store& store, const std::string& data_folder, const AnalysisTable& table,
                         int test) {
    return class_report(store.accounts(), data_folder, table, test);
}

ClassReport class_report(const std::vector<Account>& accounts, const std::string& data_folder,
                         const AnalysisTable& table, int test) {
    ClassReport report;
    report.table = table;
    for (const Account& account : accounts) {
        if (!account.is_student())
            continue;
        report.students.push_back(student_result(
            account, read_student_scores(test_folder(student_home(data_folder, account.id), test)),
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
