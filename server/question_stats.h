// What the class's finished runs say about each question: the share right, the wrong choice
// most chosen, how well it tells strong students from weak ones, and the topics weakest first.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "server/class_report.h"

namespace zol::server {

struct QuestionStats {
    int number = 0;  // 1-60
    int topic = 0;   // 1-6, 0 when the table names none
    int right = 0;   // students who chose the key
    // The wrong choice (1-5) most students chose, the lowest of a tie; 0 when no one chose wrong.
    int common_wrong = 0;
    int common_wrong_count = 0;
    // Share right in the top third by total score minus that in the bottom third; none while
    // the class has fewer than three finished runs.
    std::optional<double> discrimination;
};

struct TopicShare {
    int topic = 0;
    int correct = 0;
    int questions = 0;  // summed over the students
};

struct ClassQuestions {
    int students = 0;                      // the finished runs counted
    std::vector<QuestionStats> questions;  // in question order
    std::vector<TopicShare> topics;        // weakest first; topics without questions left out
};

// Whether a student's score file counts in the class's question figures: a finished test or
// tutorial, so that a run under way does not count its open questions as wrong.
bool counts_in_questions(const StudentResult& student);

ClassQuestions class_questions(const ClassReport& report);

// The answers of the runs that count, in the report's order: what the item statistics take.
std::vector<Answers> finished_answers(const ClassReport& report);

// "+0.50", "-0.25", "0.00"; "–" for none.
std::string discrimination_text(const std::optional<double>& value);

// The letter a choice (1-5) is shown with: A-E, or F G H J K in the questions that use them.
using LetterSets = std::array<int, question_count>;
LetterSets read_letter_sets(const std::string& suite_data);
char choice_letter(const LetterSets& sets, int question, int choice);

}  // namespace zol::server
