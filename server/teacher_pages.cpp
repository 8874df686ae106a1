#include "server/teacher_pages.h"

#include <ctime>

#include "server/class_table.h"
#include "server/history.h"
#include "server/page_text.h"
#include "server/svg_chart.h"
#include "shared/report/percent.h"
#include "shared/report/report_labels.h"

namespace zol::server {
namespace {

std::string cell(const std::string& text, const char* tag = "td") {
    return std::string("<") + tag + ">" + html_escape(text) + "</" + tag + ">";
}

// A cell sorted by its number rather than its text; empty cells sort first.
std::string number_cell(const std::string& text) {
    return "<td class=\"number\" data-value=\"" + html_escape(text.empty() ? "-1" : text) + "\">" +
           html_escape(text) + "</td>";
}

std::string student_link(std::int64_t id, const std::string& name) {
    return "<a href=\"/teacher/student/" + std::to_string(id) + "\">" + html_escape(name) + "</a>";
}

std::string report_rows(const char* heading, const char* const* labels, int count,
                        const int* questions, const int* correct) {
    std::string rows = "<tr><th>" + std::string(heading) +
                       "</th><th class=\"number\">QUESTIONS</th><th class=\"number\">CORRECT</th>"
                       "<th class=\"number\">PERCENT</th></tr>\n";
    for (int k = 1; k <= count; ++k)
        rows += "<tr>" + cell(trimmed_label(labels[k])) +
                number_cell(std::to_string(questions[k])) +
                number_cell(std::to_string(correct[k])) +
                number_cell(percent_text(correct[k], questions[k])) + "</tr>\n";
    return rows;
}

}  // namespace

std::string time_text(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

std::string class_page_body(const ClassReport& report, const ClassQuestions& questions,
                            const std::vector<LiveSession>& sessions,
                            const std::vector<Account>& accounts) {
    const TextTable table = class_table(report);
    std::string html =
        "<p><a href=\"/teacher/class.csv\" download>Download this table (CSV)</a> &middot; "
        "<a href=\"/teacher/questions\">The questions</a></p>\n"
        "<table class=\"sortable\" id=\"class\">\n<thead><tr>";
    for (std::size_t i = 0; i < table.headings.size(); ++i)
        html += "<th data-kind=\"" + std::string(i < 2 ? "text" : "number") + "\">" +
                html_escape(table.headings[i]) + "</th>";
    html += "</tr></thead>\n<tbody>\n";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        html += "<tr><td data-value=\"" + html_escape(row[0]) + "\">" +
                student_link(report.students[r].account_id, row[0]) + "</td>" + cell(row[1]);
        for (std::size_t i = 2; i < row.size(); ++i)
            html += number_cell(row[i]);
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n";
    if (questions.students > 0)
        html += "<h2>Percent right per topic</h2>\n<figure>" + topic_chart(questions) +
                "<figcaption>From the " + std::to_string(questions.students) +
                " finished tests and tutorials, weakest topic first</figcaption></figure>\n";

    html += "<h2>Signed in now</h2>\n";
    if (sessions.empty()) {
        html += "<p>No one is signed in.</p>\n";
    } else {
        html +=
            "<table id=\"sessions\"><thead><tr><th>Name</th><th>Connection</th>"
            "<th>In</th><th></th></tr></thead>\n<tbody>\n";
        for (const LiveSession& session : sessions) {
            html += "<tr>" + cell(session.name) +
                    cell(session.attached ? "connected" : "connection lost, waiting") +
                    cell(session.program) +
                    "<td><form method=\"post\" action=\"/teacher/end\">"
                    "<input type=\"hidden\" name=\"account\" value=\"" +
                    std::to_string(session.account_id) +
                    "\"><button type=\"submit\">End session</button></form></td></tr>\n";
        }
        html +=
            "</tbody></table>\n<p class=\"note\">Ending a session hangs it up: the programs "
            "save the run as on a closed terminal.</p>\n";
    }

    html +=
        "<h2>Accounts</h2>\n<table id=\"accounts\"><thead><tr><th>Account</th><th>Name</th>"
        "<th>Own password</th></tr></thead>\n<tbody>\n";
    for (const Account& account : accounts) {
        if (account.is_teacher())
            continue;
        html += "<tr>" + cell(std::to_string(account.id)) + cell(account.name) +
                cell(account.must_change ? "not yet" : "yes") + "</tr>\n";
    }
    html +=
        "</tbody></table>\n<p>Add students with <code>zolmath-server class add NAME</code>; "
        "<code>zolmath-server class report</code> prints this table on a terminal.</p>\n";
    return html;
}

std::string topic_chart(const ClassQuestions& questions) {
    std::vector<Bar> bars;
    for (const TopicShare& share : questions.topics) {
        const float percent = percent_of(share.correct, share.questions);
        bars.push_back({trimmed_label(topic_labels[share.topic]), percent,
                        percent_text(share.correct, share.questions)});
    }
    return horizontal_bar_chart(bars, "Percent right per topic, weakest first");
}

std::string questions_page_body(const ClassReport& report, const ClassQuestions& questions,
                                const LetterSets& letters) {
    std::string html = "<p>From the " + std::to_string(questions.students) +
                       " finished tests and tutorials in the students' score files. "
                       "<a href=\"/teacher/\">The class</a></p>\n";
    if (questions.students == 0)
        return html + "<p>No student has finished a test or a tutorial yet.</p>\n";
    html += "<figure>" + topic_chart(questions) +
            "<figcaption>Percent right per topic, weakest first</figcaption></figure>\n";
    html +=
        "<p class=\"note\">Discrimination: the share right in the top third of the class by total "
        "score minus the share right in the bottom third (from &minus;1 to +1; near 0 or "
        "below, the question does not tell strong students from weak ones).</p>\n";
    html +=
        "<table id=\"questions\">\n<thead><tr><th data-kind=\"number\">"
        "Question</th><th data-kind=\"text\">Topic</th><th data-kind=\"number\">Right</th>"
        "<th data-kind=\"text\">Answer</th><th data-kind=\"text\">Most chosen wrong</th>"
        "<th data-kind=\"number\">Discrimination</th></tr></thead>\n";
    for (const TopicShare& share : questions.topics) {
        html += "<tbody><tr class=\"topic\"><th colspan=\"6\">" +
                html_escape(trimmed_label(topic_labels[share.topic])) + ": " +
                html_escape(percent_text(share.correct, share.questions)) + " % right</th></tr>\n";
        for (const QuestionStats& q : questions.questions) {
            if (q.topic != share.topic)
                continue;
            const std::string key(
                1, choice_letter(letters, q.number,
                                 report.table[static_cast<std::size_t>(q.number - 1)]));
            const std::string wrong =
                q.common_wrong == 0
                    ? "none"
                    : std::string(1, choice_letter(letters, q.number, q.common_wrong)) + " (" +
                          std::to_string(q.common_wrong_count) + ")";
            html += "<tr>" + number_cell(std::to_string(q.number)) +
                    cell(trimmed_label(topic_labels[q.topic])) +
                    number_cell(percent_text(q.right, questions.students)) + cell(key) +
                    cell(wrong) + number_cell(discrimination_text(q.discrimination)) + "</tr>\n";
        }
        html += "</tbody>\n";
    }
    return html + "</table>\n";
}

std::string student_page_body(const StudentResult& student, const std::vector<Attempt>& attempts) {
    std::string html =
        "<p><a href=\"/teacher/\">The class</a></p>\n<h2>Score &amp; Analysis</h2>\n";
    if (!student.scores) {
        html += "<p>No score file yet: the student has not entered a name.</p>\n";
    } else {
        const TopicCounts& c = student.counts;
        std::string name(student.scores->student_name);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        html +=
            "<dl class=\"summary\"><dt>STUDENT:</dt><dd id=\"score-name\">" + html_escape(name) +
            "</dd><dt>Status</dt><dd>" + html_escape(status_words(student)) +
            "</dd><dt>Total Questions</dt><dd>60</dd><dt>Questions Correct</dt><dd>" +
            std::to_string(c.correct_total) + "</dd><dt>Questions Incorrect</dt><dd>" +
            std::to_string(question_count - c.correct_total) + "</dd><dt>Percent Correct</dt><dd>" +
            html_escape(percent_text(c.correct_total, question_count)) + "</dd></dl>\n";
        html += "<table class=\"report\">\n" +
                report_rows("TOPIC", group_labels, group_count, c.group_questions.data(),
                            c.group_correct.data()) +
                report_rows("ITEM", topic_labels, topic_count, c.topic_questions.data(),
                            c.topic_correct.data()) +
                "</table>\n";
    }
    html += "<h2>Attempts</h2>\n";
    if (attempts.empty())
        return html + "<p>No finished test or tutorial kept yet.</p>\n";
    std::vector<Bar> bars;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const auto percents = attempt_percents(attempts[i]);
        const std::string whole = percents.empty() ? "" : percents[0];
        bars.push_back({std::to_string(i + 1), std::strtod(whole.c_str(), nullptr), whole});
    }
    html += "<figure>" + column_chart(bars, "Percent right per attempt") +
            "<figcaption>Percent right per attempt</figcaption></figure>\n";
    html +=
        "<table id=\"attempts\"><thead><tr><th>#</th><th>Finished</th><th>Mode</th>"
        "<th>Name given</th><th class=\"number\">Right</th><th class=\"number\">Percent</th>";
    for (int g = 1; g <= group_count; ++g)
        html += "<th class=\"number\">" + html_escape(trimmed_label(group_labels[g])) + "</th>";
    for (int t = 1; t <= topic_count; ++t)
        html += "<th class=\"number\">" + html_escape(trimmed_label(topic_labels[t])) + "</th>";
    html += "</tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const Attempt& a = attempts[i];
        html += "<tr>" + number_cell(std::to_string(i + 1)) + cell(time_text(a.finished_at)) +
                cell(a.mode_status == 8 ? "Tutorial Mode" : "Test Mode") + cell(a.student_name) +
                number_cell(std::to_string(a.correct));
        for (const std::string& percent : attempt_percents(a))
            html += number_cell(percent);
        html += "</tr>\n";
    }
    return html + "</tbody></table>\n";
}

}  // namespace zol::server
