/*
 * Turns reports, attempts, accounts and live sessions into the HTML bodies of the teacher's pages.
 * Small helpers build cells and rows from named page parts, tables are strings of such rows, and
 * each page function puts the finished pieces into one outer part. Throughout, plain values go in
 * the second argument of fill() and line(), and markup that is already built goes in the third;
 * the two must not be swapped. Several tables lean on parallel order: a row of a text table
 * belongs to the entry with the same index in the report it was made from.
 */
#include "server/teacher_pages.h"

#include <ctime>

#include "formats/student_name.h"
#include "server/class_table.h"
#include "server/history.h"
#include "server/item_report.h"
#include "server/svg_chart.h"
#include "shared/report/percent.h"
#include "shared/report/report_labels.h"

namespace zol::server {
namespace {

// For plain text only; a cell that holds a link or a form is filled from a part of its own.
std::string cell(const PageParts& parts, const std::string& text) {
    return parts.fill("cell", {{"text", text}});
}

// A cell sorted by its number rather than its text; empty cells sort first.
std::string number_cell(const PageParts& parts, const std::string& text) {
    // The -1 is only the sort key and the visible text stays empty, so a missing number comes
    // before a real 0.
    return parts.fill("number-cell", {{"value", text.empty() ? "-1" : text}, {"text", text}});
}

// The cells are finished markup, so they travel in the third argument and not as text.
std::string row(const PageParts& parts, const std::string& cells) {
    return parts.line("row", {}, {{"cells", cells}});
}

// Makes a heading row and one row per label with the questions asked, the number right and the
// percent. The three arrays run in step and are read from index 1 to count, so each needs count +
// 1 entries; entry 0 is not used.
std::string report_rows(const PageParts& parts, const char* heading, const char* const* labels,
                        int count, const int* questions, const int* correct) {
    std::string rows = parts.line("report-heading", {{"heading", heading}});
    for (int k = 1; k <= count; ++k)
        rows += row(parts, cell(parts, trimmed_label(labels[k])) +
                               number_cell(parts, std::to_string(questions[k])) +
                               number_cell(parts, std::to_string(correct[k])) +
                               number_cell(parts, percent_text(correct[k], questions[k])));
    return rows;
}

// The table must come from this same report: row r takes its account id from report.students[r],
// so sorting or filtering one without the other would link names to the wrong student. Each row
// needs at least two fields, the name and the status; whatever follows is treated as a number.
std::string class_rows(const PageParts& parts, const ClassReport& report, const TextTable& table,
                       const std::string& query) {
    std::string rows;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& fields = table.rows[r];
        // The link is built first and handed to the name cell as markup, while the bare name goes
        // along as a plain value. The query is passed on so that the link can keep it.
        const std::string link =
            parts.fill("student-link", {{"id", std::to_string(report.students[r].account_id)},
                                        {"name", fields[0]},
                                        {"query", query}});
        std::string cells = parts.fill("class-name-cell", {{"name", fields[0]}}, {{"link", link}}) +
                            cell(parts, fields[1]);
        for (std::size_t i = 2; i < fields.size(); ++i)
            cells += number_cell(parts, fields[i]);
        rows += row(parts, cells);
    }
    return rows;
}

// The node is added only when it is known: a program X on node n2 reads "X (on n2)", and with an
// empty node just "X". The caller deals with an empty list, for which this returns an empty
// string.
std::string session_rows(const PageParts& parts, const std::vector<LiveSession>& sessions) {
    std::string rows;
    for (const LiveSession& session : sessions)
        rows += row(
            parts,
            cell(parts, session.name) +
                cell(parts, session.attached ? "connected" : "connection lost, waiting") +
                cell(parts, session.node.empty() ? session.program
                                                 : session.program + " (on " + session.node + ")") +
                parts.fill("end-session-cell", {{"id", std::to_string(session.account_id)}}));
    return rows;
}

// Accounts of other roles are skipped here, so the caller can pass a mixed list. The last column
// says "yes" once must_change is off.
std::string account_rows(const PageParts& parts, const std::vector<Account>& accounts) {
    std::string rows;
    for (const Account& account : accounts) {
        if (!account.is_student())
            continue;
        rows += row(parts, cell(parts, std::to_string(account.id)) + cell(parts, account.name) +
                               cell(parts, account.must_change ? "not yet" : "yes"));
    }
    return rows;
}

// The group and topic columns under short headings (G1-G3, T1-T6, as the terminal report has
// them), the full name on hover and in a legend under the table: the full names made the
// class's table wider than a 1280-pixel window.
struct ShortHeadings {
    // One heading cell for each group and then each topic, without the row around them.
    std::string headings;
    // A complete legend part, to be placed outside the table's rows.
    std::string legend;
};

// The name in `part` picks the kind of heading cell, as the class table and the attempts table use
// different ones. One lambda adds to the headings and to the legend, so a short name cannot appear
// in one and be missing from the other.
ShortHeadings short_headings(const PageParts& parts, const char* part) {
    ShortHeadings out;
    std::string items;
    const auto add = [&](const std::string& text, const std::string& title) {
        out.headings += parts.fill(part, {{"text", text}, {"title", title}});
        items += parts.fill("legend-item", {{"text", text}, {"title", title}});
    };
    // Groups come before topics because the percent cells under these headings come in that order;
    // changing it here alone would put numbers under the wrong names. The label arrays count from
    // 1.
    for (int g = 1; g <= group_count; ++g)
        add("G" + std::to_string(g), trimmed_label(group_labels[g]));
    for (int t = 1; t <= topic_count; ++t)
        add("T" + std::to_string(t), trimmed_label(topic_labels[t]));
    out.legend = parts.line("legend", {}, {{"items", items}});
    return out;
}

// What improved: for each topic, a small chart of its percent right in each attempt in turn.
std::string progress_chart(const PageParts& parts, const std::vector<Attempt>& attempts) {
    // attempt_percents gives the whole, the groups, then the topics.
    constexpr std::size_t first_topic = 1 + group_count;
    std::string charts;
    // One chart per topic, each running through the attempts again, so that a chart's columns are
    // the attempts in the order given, numbered from 1.
    for (int t = 1; t <= topic_count; ++t) {
        std::vector<Bar> bars;
        for (std::size_t i = 0; i < attempts.size(); ++i) {
            const auto percents = attempt_percents(attempts[i]);
            // With three groups first_topic is 4: index 0 is the whole, 1-3 are the groups, and
            // topic 1 is at 4 + 1 - 1 = 4, topic 6 at 9.
            const std::size_t at = first_topic + static_cast<std::size_t>(t) - 1;
            // A percent that is not there becomes an empty text, which strtod reads as 0: the
            // attempt keeps its place in the chart with a column of no height and no value.
            const std::string value = at < percents.size() ? percents[at] : "";
            bars.push_back({std::to_string(i + 1), std::strtod(value.c_str(), nullptr), value});
        }
        charts += column_chart(bars, trimmed_label(topic_labels[t]));
    }
    return parts.line("progress", {}, {{"chart", charts}});
}

// Joins the chart of whole percents, the table with its legend, and the charts per topic. An
// attempt's number is its place in the vector, so the chart and the table agree only while both
// loops run over the same order.
std::string attempts_table(const PageParts& parts, const std::vector<Attempt>& attempts) {
    std::vector<Bar> bars;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const auto percents = attempt_percents(attempts[i]);
        // Entry 0 is the percent of the whole test; an attempt without percents gets an empty
        // column.
        const std::string whole = percents.empty() ? "" : percents[0];
        bars.push_back({std::to_string(i + 1), std::strtod(whole.c_str(), nullptr), whole});
    }
    const ShortHeadings columns = short_headings(parts, "short-number-heading");
    std::string rows;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const Attempt& a = attempts[i];
        // A mode_status of 8 is shown as the tutorial and any other value as the test. These cells
        // come in a fixed order before the percents, and short_headings makes no headings for
        // them.
        std::string cells =
            number_cell(parts, std::to_string(i + 1)) + cell(parts, time_text(a.finished_at)) +
            cell(parts, a.mode_status == 8 ? "Tutorial Mode" : "Test Mode") +
            cell(parts, a.student_name) + number_cell(parts, std::to_string(a.correct));
        // The first of these percents is the whole; the groups and topics that follow line up with
        // columns.headings.
        for (const std::string& percent : attempt_percents(a))
            cells += number_cell(parts, percent);
        rows += row(parts, cells);
    }
    return parts.fill("attempts", {},
                      {{"chart", column_chart(bars, "Percent right per attempt")},
                       {"headings", columns.headings},
                       {"rows", rows},
                       {"legend", columns.legend}}) +
           progress_chart(parts, attempts);
}

}  // namespace

// Takes seconds since 1970 and writes them in UTC whatever the server's time zone; 90000 gives
// "1970-01-02 01:00 UTC". gmtime_r fills a local struct, so calls in several threads do not share
// a buffer.
std::string time_text(std::int64_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts);
    return text;
}

std::string class_page_body(const PageParts& parts, const ClassReport& report,
                            const ClassQuestions& questions,
                            const std::vector<LiveSession>& sessions,
                            const std::vector<Account>& accounts, const std::string& query) {
    // The table's last group_count + topic_count headings are replaced by short ones. The
    // subtraction below is unsigned, so the table must have at least that many; with 3 groups, 6
    // topics and 14 headings, the first 5 would be kept in full.
    const TextTable table = class_table(report);
    // The name, status and counts under their own headings; the groups and topics short.
    const std::size_t named_columns = table.headings.size() - group_count - topic_count;
    std::string headings;
    for (std::size_t i = 0; i < named_columns; ++i)
        headings += parts.fill("heading",
                               {{"kind", i < 2 ? "text" : "number"}, {"text", table.headings[i]}});
    // Appended after the named headings, in the place of the long ones left out above, so the
    // number of columns still matches the rows.
    const ShortHeadings columns = short_headings(parts, "short-heading");
    headings += columns.headings;
    // Without a finished run there are no shares to draw, so the whole chart part is left out and
    // its place stays empty.
    const std::string chart =
        questions.students > 0
            ? parts.line("class-chart", {{"students", std::to_string(questions.students)}},
                         {{"chart", topic_chart(questions)}})
            : std::string();
    // An empty list gets a part of its own instead of a table without rows.
    const std::string live =
        sessions.empty() ? parts.line("no-sessions")
                         : parts.line("sessions", {}, {{"rows", session_rows(parts, sessions)}});
    return parts.line("class-page", {{"query", query}},
                      {{"headings", headings},
                       {"legend", columns.legend},
                       {"rows", class_rows(parts, report, table, query)},
                       {"chart", chart},
                       {"sessions", live},
                       {"accounts", account_rows(parts, accounts)}});
}

// Bars keep the order of questions.topics; nothing is sorted here. The chart's title says weakest
// first, so that order has to be set where the questions are gathered. The label is looked up by
// the share's topic number, not by its position.
std::string topic_chart(const ClassQuestions& questions) {
    std::vector<Bar> bars;
    for (const TopicShare& share : questions.topics) {
        const float percent = percent_of(share.correct, share.questions);
        bars.push_back({trimmed_label(topic_labels[share.topic]), percent,
                        percent_text(share.correct, share.questions)});
    }
    return horizontal_bar_chart(bars, "Percent right per topic, weakest first");
}

// Lists the questions under their topics, the topics in the same order as in the chart. For each
// topic it goes through the whole question list and picks out its own, so questions keep their
// order within a topic, and one whose topic has no share would not be shown.
std::string questions_page_body(const PageParts& parts, const ClassReport& report,
                                const ClassQuestions& questions, const LetterSets& letters,
                                const std::string& query) {
    std::string content;
    // With no students the percents below would have nothing to divide by, so a notice takes the
    // place of the chart and tables.
    if (questions.students == 0) {
        content = parts.fill("no-finished-runs");
    } else {
        std::string topics;
        for (const TopicShare& share : questions.topics) {
            std::string rows;
            for (const QuestionStats& q : questions.questions) {
                if (q.topic != share.topic)
                    continue;
                // Question numbers start at 1 and the table at 0, so question 5 finds its right
                // answer at index 4. choice_letter needs the question's number as well as the
                // choice to give the letter shown.
                const std::string key(
                    1, choice_letter(letters, q.number,
                                     report.table[static_cast<std::size_t>(q.number - 1)]));
                // A common_wrong of 0 means there is no such choice. Otherwise the letter is
                // followed by how many took it, as in "B (4)".
                const std::string wrong =
                    q.common_wrong == 0
                        ? "none"
                        : std::string(1, choice_letter(letters, q.number, q.common_wrong)) + " (" +
                              std::to_string(q.common_wrong_count) + ")";
                // The percent right is out of the students counted, not the questions: 9 right
                // among 12 students is 75 percent.
                rows +=
                    row(parts, number_cell(parts, std::to_string(q.number)) +
                                   cell(parts, trimmed_label(topic_labels[q.topic])) +
                                   number_cell(parts, percent_text(q.right, questions.students)) +
                                   cell(parts, key) + cell(parts, wrong) +
                                   number_cell(parts, discrimination_text(q.discrimination)));
            }
            // Here the percent is out of the topic's questions in the share, the same figure the
            // chart shows for it.
            topics += parts.line("question-topic",
                                 {{"topic", trimmed_label(topic_labels[share.topic])},
                                  {"percent", percent_text(share.correct, share.questions)}},
                                 {{"rows", rows}});
        }
        content = parts.fill("questions-table", {},
                             {{"chart", topic_chart(questions)}, {"topics", topics}});
    }
    return parts.line("questions-page",
                      {{"students", std::to_string(questions.students)}, {"query", query}},
                      {{"content", content}});
}

// The score file and the kept attempts are shown independently: a student without a score file can
// still have attempts listed, and the other way round.
std::string student_page_body(const PageParts& parts, const StudentResult& student,
                              const std::vector<Attempt>& attempts, const std::string& query) {
    std::string report;
    if (!student.scores) {
        report = parts.line("no-score-file");
    } else {
        const TopicCounts& c = student.counts;
        // The score file keeps the name in its own character set, so it is converted before it
        // goes into the page.
        const std::string name = name_to_utf8(student.scores->student_name);
        // The incorrect count is whatever is not correct, not a count of its own: of 60 questions
        // with 45 right it would be 15, with unanswered ones among them.
        report = parts.line(
            "student-report",
            {{"name", name},
             {"status", status_words(student)},
             {"questions", std::to_string(question_count)},
             {"correct", std::to_string(c.correct_total)},
             {"incorrect", std::to_string(question_count - c.correct_total)},
             {"percent", percent_text(c.correct_total, question_count)}},
            {{"rows", report_rows(parts, "TOPIC", group_labels, group_count,
                                  c.group_questions.data(), c.group_correct.data()) +
                          report_rows(parts, "ITEM", topic_labels, topic_count,
                                      c.topic_questions.data(), c.topic_correct.data())}});
    }
    const std::string kept =
        attempts.empty() ? parts.fill("no-attempts") : attempts_table(parts, attempts);
    return parts.line("student-page", {{"query", query}}, {{"report", report}, {"attempts", kept}});
}

// "test=" and the number are added straight to the address, so it must already end in "?" or "&".
// The current test is shown without a link; a `current` outside 1 to test_count leaves every test
// as a link.
std::string test_choice(const PageParts& parts, const std::string& address, int current) {
    std::string choices;
    for (int test = 1; test <= test_count; ++test) {
        const std::string number = std::to_string(test);
        // The separator goes in front of each choice but the first. It is an HTML entity, which is
        // why the joined string is passed on as markup.
        choices += (choices.empty() ? "" : " &middot; ") +
                   (test == current
                        ? parts.fill("test-current", {{"test", number}})
                        : parts.fill("test-link",
                                     {{"test", number}, {"href", address + "test=" + number}}));
    }
    return parts.line("test-choice", {}, {{"choices", choices}});
}

// Lists the classes the scope allows, and for an administrator the teachers as well. What is shown
// follows the scope, so a caller has to pass the one that belongs to the signed-in viewer.
std::string school_overview(const PageParts& parts, const ViewerScope& scope, Store& store) {
    std::string classes;
    for (const SchoolClass& c : scope.classes()) {
        // The owner may not be found, so it is tested before its name is used; the name is added
        // for an administrator only, as in ", Name" after the class.
        const auto owner = store.find_account(c.teacher_id);
        classes += parts.line(
            "class-item",
            {{"id", std::to_string(c.id)},
             {"name", c.name},
             {"students", std::to_string(scope.students(c.id).size())},
             {"owner", scope.is_administrator() && owner ? ", " + owner->name : std::string()}});
    }
    std::string teachers;
    // For anyone else `teachers` stays empty and the part's place in the page is left blank.
    if (scope.is_administrator()) {
        std::string rows;
        for (const Account& account : store.accounts()) {
            if (account.role != Role::teacher)
                continue;
            // The class count is asked of the store once per teacher, and the id and name go into
            // the row's forms so that they act on this account.
            rows +=
                row(parts, cell(parts, account.name) +
                               cell(parts, account.must_change ? "not yet" : "yes") +
                               cell(parts, std::to_string(store.classes_of(account.id).size())) +
                               parts.fill("teacher-forms", {{"id", std::to_string(account.id)},
                                                            {"name", account.name}}));
        }
        teachers = parts.line("teachers", {}, {{"rows", rows}});
    }
    return parts.line("school", {}, {{"classes", classes}, {"teachers", teachers}});
}

// Row r of the table and items.items[r] must be the same question, since the flag at the end is
// taken from the items and not from the table.
std::string item_statistics_body(const PageParts& parts, const TestStatistics& items,
                                 const LetterSets& letters) {
    const TextTable table = item_table(items, letters);
    std::string rows;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        std::string cells;
        // Column 1 is the only one sorted as text; the others are sorted as numbers.
        for (std::size_t i = 0; i < table.rows[r].size(); ++i)
            cells += i == 1 ? cell(parts, table.rows[r][i]) : number_cell(parts, table.rows[r][i]);
        cells += cell(parts, discrimination_flag(items.items[r]));
        rows += row(parts, cells);
    }
    return parts.line("item-statistics", {{"reliability", reliability_line(items)}},
                      {{"rows", rows}});
}

}  // namespace zol::server
