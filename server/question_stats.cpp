/*
 * Turns the finished runs of a class report into figures for each question, and supplies the text
 * and letters they are shown with. Both finished_answers and class_questions pass students through
 * counts_in_questions before touching their scores. class_questions ranks those it keeps, then
 * tallies the questions and gathers the topic totals in one pass. The letters take a separate
 * path: read_letter_sets fills a table from the question banks, and choice_letter looks up single
 * choices in it.
 */
#include "server/question_stats.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "formats/question_bank.h"
#include "shared/report/percent.h"

namespace zol::server {
namespace {

constexpr int choice_count = 5;

// `question` counts from 0, and `students` must not be empty because its size is the divisor.
// class_questions calls this only when a third holds at least one student.
double share_right(const std::vector<const StudentResult*>& students, int question,
                   const AnalysisTable& table) {
    int right = 0;
    for (const StudentResult* student : students)
        right += answered_right(student->scores->answers, table, question) ? 1 : 0;
    return static_cast<double>(right) / static_cast<double>(students.size());
}

}  // namespace

// A true result also guarantees that `scores` is present, so callers dereference it without
// testing again.
bool counts_in_questions(const StudentResult& student) {
    if (!student.scores)
        return false;
    const auto status = static_cast<ModeStatus>(student.scores->mode_status);
    return status == ModeStatus::test_completed || status == ModeStatus::tutorial_completed;
}

std::vector<Answers> finished_answers(const ClassReport& report) {
    std::vector<Answers> runs;
    for (const StudentResult& student : report.students)
        if (counts_in_questions(student))
            runs.push_back(student.scores->answers);
    return runs;
}

ClassQuestions class_questions(const ClassReport& report) {
    std::vector<const StudentResult*> students;
    for (const StudentResult& student : report.students)
        if (counts_in_questions(student))
            students.push_back(&student);
    // Strongest first; equal totals keep the account order, so the thirds never change by chance.
    std::stable_sort(students.begin(), students.end(), [](const auto* a, const auto* b) {
        return a->counts.correct_total > b->counts.correct_total;
    });
    // Integer division leaves the middle out: 7 students give thirds of 2, so ranks 1-2 are set
    // against ranks 6-7 and ranks 3-5 enter neither share. With fewer than 3 students this is 0
    // and discrimination stays empty.
    const std::size_t third = students.size() / 3;
    const std::vector<const StudentResult*> top(students.begin(),
                                                students.begin() + static_cast<long>(third));
    const std::vector<const StudentResult*> bottom(students.end() - static_cast<long>(third),
                                                   students.end());

    ClassQuestions result;
    result.students = static_cast<int>(students.size());
    std::array<TopicShare, topic_count + 1> topics{};
    for (int q = 0; q < question_count; ++q) {
        QuestionStats stats;
        stats.number = q + 1;
        stats.topic = question_topic(report.table, q);
        // Indexed by the choice itself, so slot 0 stays unused. An answer that is not right and
        // lies outside 1-5 is tallied nowhere.
        std::array<int, choice_count + 1> wrong{};
        for (const StudentResult* student : students) {
            const int answer = student->scores->answers[static_cast<std::size_t>(q)];
            if (answered_right(student->scores->answers, report.table, q))
                ++stats.right;
            else if (answer >= 1 && answer <= choice_count)
                ++wrong[static_cast<std::size_t>(answer)];
        }
        for (int c = 1; c <= choice_count; ++c) {
            // The strict comparison keeps the earlier choice on a tie: if choices 2 and 4 both
            // have 3 students, 2 stays.
            if (wrong[static_cast<std::size_t>(c)] > stats.common_wrong_count) {
                stats.common_wrong = c;
                stats.common_wrong_count = wrong[static_cast<std::size_t>(c)];
            }
        }
        if (third > 0)
            stats.discrimination =
                share_right(top, q, report.table) - share_right(bottom, q, report.table);
        if (stats.topic != 0) {
            TopicShare& share = topics[static_cast<std::size_t>(stats.topic)];
            share.topic = stats.topic;
            share.correct += stats.right;
            // Students who left the question blank count here too: 10 questions on a topic and 30
            // students give a divisor of 300.
            share.questions += result.students;
        }
        result.questions.push_back(stats);
    }
    for (std::size_t t = 1; t <= topic_count; ++t)
        if (topics[t].topic != 0)
            result.topics.push_back(topics[t]);
    // Topics with equal percentages stay in topic number order, the order they were appended in.
    std::stable_sort(
        result.topics.begin(), result.topics.end(), [](const TopicShare& a, const TopicShare& b) {
            return percent_of(a.correct, a.questions) < percent_of(b.correct, b.questions);
        });
    return result;
}

std::string discrimination_text(const std::optional<double>& value) {
    if (!value)
        return "\xE2\x80\x93";  // an en dash
    char text[16];
    // Two places; the sign shows which way a question leans, and zero has none.
    std::snprintf(text, sizeof text, *value > 0.004 ? "+%.2f" : "%.2f",
                  *value < 0.0 && *value > -0.005 ? 0.0 : *value);
    return text;
}

LetterSets read_letter_sets(const std::string& suite_data) {
    LetterSets sets{};
    for (int bank = 1; bank <= bank_count; ++bank) {
        std::vector<BankLine> buffer(bank_slots);
        std::int16_t starts[16] = {};
        const std::string path = suite_data + "/" + bank_file_names[bank];
        // A bank that fails to load leaves its questions at 0, which choice_letter shows as A-E,
        // and the remaining banks are still read.
        if (load_bank_file(buffer.data(), path.c_str(), starts) != FileResult::ok)
            continue;
        for (int record = 0; record < records_per_bank; ++record) {
            if (starts[record] == 0)
                continue;
            const RecordHeader header =
                read_record_header(bank_line(buffer.data(), starts[record]));
            // Banks count from 1 and records from 0, so the index equals the question number less
            // 1, as choice_letter expects.
            sets[static_cast<std::size_t>((bank - 1) * records_per_bank + record)] =
                header.letter_set;
        }
    }
    return sets;
}

// `question` counts from 1 and must lie within the table; only `choice` is checked. Choice 2 gives
// G in set 1 and B in any other, while choice 0 gives a question mark.
char choice_letter(const LetterSets& sets, int question, int choice) {
    if (choice < 1 || choice > choice_count)
        return '?';
    const char* letters = sets[static_cast<std::size_t>(question - 1)] == 1 ? "FGHJK" : "ABCDE";
    return letters[choice - 1];
}

}  // namespace zol::server
