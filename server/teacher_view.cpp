/*
 * Turns a request under /teacher/ into a TeacherReply: a page, a download or a redirect. Both get
 * and post start by building a ViewerScope and check the viewer's access through it. get narrows
 * the students to the class in the query, has report gather their results for one practice test,
 * then picks the page by path. post offers the request to the roster's forms before its own form,
 * which ends a session. Refusals are ordinary replies that carry their own status.
 */
#include "server/teacher_view.h"

#include "server/class_table.h"
#include "server/control_message.h"
#include "server/http_text.h"
#include "server/item_report.h"
#include "server/node_registry.h"
#include "server/page_text.h"
#include "server/session_program.h"
#include "server/teacher_pages.h"

namespace zol::server {
namespace {

using boost::beast::http::status;

// Both end in a slash, so /teacher/class.csv is not taken for a class page and what follows the
// prefix is the id alone.
constexpr std::string_view student_prefix = "/teacher/student/";
constexpr std::string_view class_prefix = "/teacher/class/";

TeacherReply download(std::string body, std::string type, std::string file_name) {
    TeacherReply reply;
    reply.body = std::move(body);
    reply.content_type = std::move(type);
    reply.file_name = std::move(file_name);
    return reply;
}

// The path without its query, and the query's `class` number when it names one.
std::string path_of(const std::string& target) {
    return target.substr(0, target.find('?'));
}

// Gives nullopt alike for no query, no class field and a value parse_account_id turns down; get
// then works on all the viewer's students.
std::optional<std::int64_t> class_in_query(const std::string& target) {
    const auto query = target.find('?');
    if (query == std::string::npos)
        return std::nullopt;
    const auto form = parse_form(std::string_view(target).substr(query + 1));
    if (!form || form->count("class") == 0)
        return std::nullopt;
    return parse_account_id(form->at("class"));
}

// The query's practice test: 1 when it names none, nullopt when it names anything but 1, 2 or 3.
std::optional<int> test_in_query(const std::string& target) {
    const auto query = target.find('?');
    if (query == std::string::npos)
        return 1;
    const auto form = parse_form(std::string_view(target).substr(query + 1));
    if (!form || form->count("test") == 0)
        return 1;
    const std::string& number = form->at("test");
    // Exactly one digit is taken, so "02" and "10" are refused along with "0", while "2" gives '2'
    // - '0' = 2. get relies on this range to index letters_.
    if (number.size() != 1 || number[0] < '1' || number[0] > '0' + test_count)
        return std::nullopt;
    return number[0] - '0';
}

}  // namespace

TeacherReply teacher_page(std::string title, std::string body, status code) {
    TeacherReply reply;
    reply.status = code;
    reply.title = std::move(title);
    reply.body = std::move(body);
    return reply;
}

// Members are initialised in the order the class declares them: history_ and letters_ are built
// from suite_data_, so it must stay declared before both. The settings and the store are kept as
// references and have to outlive the view.
TeacherView::TeacherView(boost::asio::io_context& io, const Settings& settings, Store& store,
                         const WebFiles& web,
                         std::function<void(std::function<void()>)> on_database)
    : settings_(settings),
      store_(store),
      parts_(web.teacher_parts()),
      suite_data_(suite_data_folder(settings.launcher)),
      history_(io, store, settings.data_folder, suite_data_ + "/" + analysis_table_file_name,
               std::move(on_database), settings.node),
      letters_{read_letter_sets(suite_data_), read_letter_sets(test_folder(suite_data_, 2)),
               read_letter_sets(test_folder(suite_data_, 3))} {}

// The table is looked for first, so a test without one returns before anything is noted.
// class_report comes after note_all so that it reads the store with those runs in it.
std::optional<ClassReport> TeacherView::report(const std::vector<Account>& students, int test) {
    if (!history_.ready() || !history_.table(test))
        return std::nullopt;
    // What the watcher may have missed (a server started after the run) is kept now.
    history_.note_all();
    return class_report(store_, students, *history_.table(test), test);
}

// The order of the checks decides the answer: a class out of scope gives 403, then a bad test 400,
// then a missing analysis table 503, and only then is the path looked at. An unknown address
// therefore also gets 503 while the table is missing.
TeacherReply TeacherView::get(const Account& viewer, const std::string& target,
                              const std::vector<SessionSnapshot>& snapshots) {
    const ViewerScope scope(store_, viewer);
    const std::string path = path_of(target);
    const auto class_id = class_in_query(target);
    if (class_id && !scope.find_class(*class_id))
        return teacher_page("Not yours", parts_.fill("forbidden"), status::forbidden);
    const auto test = test_in_query(target);
    if (!test)
        return teacher_page("Not understood", parts_.fill("not-understood"), status::bad_request);
    // The results below are gathered for this list alone, so class=4 in the query narrows the
    // pages and the CSV files to that class.
    const std::vector<Account> students = scope.students(class_id);
    const auto class_results = report(students, *test);
    if (!class_results)
        return teacher_page(
            "The class",
            parts_.fill("analysis-table-missing", {{"folder", test_folder(suite_data_, *test)}}),
            status::service_unavailable);
    const LetterSets& letters = letters_[static_cast<std::size_t>(*test - 1)];
    // The links to the other pages stay on this test; a class named in the query stays too.
    const std::string query = *test == 1 ? "" : "?test=" + std::to_string(*test);
    // Ends in '&' because test_choice adds test=N: for /teacher/questions?class=4&test=2 it is
    // given /teacher/questions?class=4& while query is ?test=2, without the class.
    const std::string class_query = class_id ? "class=" + std::to_string(*class_id) + "&" : "";
    const auto choice = [&] { return test_choice(parts_, path + "?" + class_query, *test); };
    if (path == "/teacher" || path == "/teacher/") {
        // This node's sessions as the event loop saw them, the other live nodes' from the
        // registry, each named with its node.
        std::vector<LiveSession> live;
        const auto add = [&](std::int64_t id, bool attached, std::string program,
                             std::string node) {
            const auto account = scope.student(id);
            // A removed student's session is still listed while it saves, so it can be ended;
            // the administrator's page lists it, as no teacher's class holds it any more.
            if (!account && (!scope.is_administrator() || store_.find_account(id)))
                return;
            // With no account at this point the viewer is the administrator and the id is gone
            // from the store, so id 12 is shown as "account 12 (removed)".
            live.push_back(
                {id, account ? account->name : "account " + std::to_string(id) + " (removed)",
                 attached, std::move(program), std::move(node)});
        };
        for (const SessionSnapshot& session : snapshots)
            add(session.account_id, session.attached, program_in_front(session.launcher), "");
        // The registry's rows for this node are passed over, as the snapshots have already listed
        // its sessions and they would appear twice.
        for (const HeldSession& held : live_sessions(store_.database(), now_milliseconds()))
            if (held.node != settings_.node)
                add(held.account_id, held.view.attached, held.view.program, held.node);
        const std::string title = scope.is_administrator() ? "The school" : "Your classes";
        return teacher_page(
            title, school_overview(parts_, scope, store_) + choice() +
                       class_page_body(parts_, *class_results, class_questions(*class_results),
                                       live, students, query));
    }
    if (path == "/teacher/class.csv")
        return download(csv_text(class_table(*class_results)),
                        "text/csv; charset=utf-8; header=present", "class.csv");
    if (path == "/teacher/questions") {
        const ClassQuestions questions = class_questions(*class_results);
        const TestStatistics items =
            item_statistics(finished_answers(*class_results), class_results->table);
        return teacher_page(
            "The questions",
            choice() + questions_page_body(parts_, *class_results, questions, letters, query) +
                item_statistics_body(parts_, items, letters));
    }
    // Makes the same calls on the same inputs as the questions page, so the file's figures follow
    // the same class and test.
    if (path == "/teacher/questions.csv")
        return download(
            csv_text(item_table(
                item_statistics(finished_answers(*class_results), class_results->table), letters)),
            "text/csv; charset=utf-8; header=present", "questions.csv");
    if (path.rfind(class_prefix, 0) == 0) {
        const auto id = parse_account_id(std::string_view(path).substr(class_prefix.size()));
        const auto school_class = id ? scope.find_class(*id) : std::nullopt;
        if (!school_class)
            return teacher_page("Not yours", parts_.fill("forbidden"), status::forbidden);
        return class_page(scope, *school_class);
    }
    if (path.rfind(student_prefix, 0) == 0) {
        const auto id = parse_account_id(std::string_view(path).substr(student_prefix.size()));
        // A student who is someone else's is refused; no student at all is not found.
        const auto account = id ? store_.find_account(*id) : std::nullopt;
        // A teacher's id passes this check and ends as not found, since the report is built from
        // students. So does a student in scope who is outside the class named in the query.
        if (account && account->is_student() && !scope.student(*id))
            return teacher_page("Not yours", parts_.fill("forbidden"), status::forbidden);
        for (const StudentResult& student : class_results->students)
            if (student.account_id == *id)
                return teacher_page(
                    student.name, choice() + student_page_body(parts_, student,
                                                               store_.attempts(*id, *test), query));
    }
    return teacher_page("Not found", parts_.fill("not-found"), status::not_found);
}

// roster_post has the first look, and nullopt from it lets the request through to the rest. That
// must be /teacher/end with an account that parses, or the answer is 400.
TeacherReply TeacherView::post(const Account& viewer, const TeacherRequest& request) {
    const ViewerScope scope(store_, viewer);
    if (auto reply = roster_post(scope, request))
        return std::move(*reply);
    const auto form = parse_form(request.body);
    const auto account =
        form && form->count("account") ? parse_account_id(form->at("account")) : std::nullopt;
    if (request.target != "/teacher/end" || !account)
        return teacher_page("Not understood", parts_.fill("not-understood"), status::bad_request);
    // A removed student's session is the administrator's to end.
    const bool removed = !store_.find_account(*account);
    // scope.student gives nullopt both for a removed account and for one out of scope, and
    // `removed` tells them apart. Even the administrator is refused for a teacher's account, which
    // exists but is no student.
    if (!scope.student(*account) && !(removed && scope.is_administrator()))
        return teacher_page("Not yours", parts_.fill("forbidden"), status::forbidden);
    TeacherReply reply;
    reply.end_session = *account;
    // 303 makes the browser fetch /teacher/ with GET, so reloading that page does not send the
    // form again.
    reply.status = status::see_other;
    reply.location = "/teacher/";
    return reply;
}

}  // namespace zol::server
