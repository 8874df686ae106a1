// The teacher's pages as HTML, filled into the parts of web/teacher-parts.html with every value
// escaped: the class, the questions and one student's report and attempts. What they show is
// gathered by TeacherView.
#pragma once

#include <string>
#include <vector>

#include "server/class_report.h"
#include "server/item_statistics.h"
#include "server/page_text.h"
#include "server/question_stats.h"
#include "server/store.h"
#include "server/viewer_scope.h"

namespace zol::server {

struct LiveSession {
    std::int64_t account_id = 0;
    std::string name;
    bool attached = false;
    std::string program;  // in words, see session_program.h
    std::string node;     // the node that runs it when that is not this one
};

// The pages' main parts; the page template puts them under the title and the links. `query`
// ("" or "?test=2") goes on their links to the other pages, so they stay on one test.
std::string class_page_body(const PageParts& parts, const ClassReport& report,
                            const ClassQuestions& questions,
                            const std::vector<LiveSession>& sessions,
                            const std::vector<Account>& accounts, const std::string& query = "");
std::string questions_page_body(const PageParts& parts, const ClassReport& report,
                                const ClassQuestions& questions, const LetterSets& letters,
                                const std::string& query = "");
std::string student_page_body(const PageParts& parts, const StudentResult& student,
                              const std::vector<Attempt>& attempts, const std::string& query = "");

// The links to the page `address` ("/teacher/?class=4&", ending where test=N goes) of each
// practice test, `current` not a link.
std::string test_choice(const PageParts& parts, const std::string& address, int current);

// The classes the viewer sees, with the form that adds one, and for the administrator the
// teachers with their forms.
std::string school_overview(const PageParts& parts, const ViewerScope& scope, Store& store);
// The item statistics of the runs: the table, what each figure means, KR-20 and SEM.
std::string item_statistics_body(const PageParts& parts, const TestStatistics& items,
                                 const LetterSets& letters);

// The class's percent right per topic, weakest first, as the bar chart draws it.
std::string topic_chart(const ClassQuestions& questions);

// "2026-12-30 09:50 UTC".
std::string time_text(std::int64_t seconds);

}  // namespace zol::server
