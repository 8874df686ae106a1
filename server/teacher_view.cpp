#include "server/teacher_view.h"

#include "server/class_table.h"
#include "server/control_message.h"
#include "server/http_text.h"
#include "server/page_text.h"
#include "server/session_program.h"
#include "server/teacher_pages.h"

namespace zol::server {
namespace {

using boost::beast::http::status;

constexpr std::string_view student_prefix = "/teacher/student/";

TeacherReply page(std::string title, std::string body, status code = status::ok) {
    TeacherReply reply;
    reply.status = code;
    reply.title = std::move(title);
    reply.body = std::move(body);
    return reply;
}

}  // namespace

TeacherView::TeacherView(boost::asio::io_context& io, const Settings& settings, Store& store,
                         const WebFiles& web,
                         std::function<void(std::function<void()>)> on_database)
    : settings_(settings),
      store_(store),
      parts_(web.teacher_parts()),
      suite_data_(suite_data_folder(settings.launcher)),
      history_(io, store, settings.data_folder, suite_data_ + "/" + analysis_table_file_name,
               std::move(on_database)),
      letters_(read_letter_sets(suite_data_)) {}

std::optional<ClassReport> TeacherView::report() {
    if (!history_.ready())
        return std::nullopt;
    // What the watcher may have missed (a server started after the run) is kept now.
    history_.note_all();
    return class_report(store_, settings_.data_folder, *history_.table());
}

TeacherReply TeacherView::get(const std::string& target,
                              const std::vector<SessionSnapshot>& snapshots) {
    const auto class_results = report();
    if (!class_results)
        return page("The class", parts_.fill("analysis-table-missing", {{"folder", suite_data_}}),
                    status::service_unavailable);
    if (target == "/teacher" || target == "/teacher/") {
        std::vector<LiveSession> live;
        for (const SessionSnapshot& session : snapshots) {
            // A removed student's session is still listed while it saves, so it can be ended.
            const auto account = store_.find_account(session.account_id);
            live.push_back({session.account_id,
                            account
                                ? account->name
                                : "account " + std::to_string(session.account_id) + " (removed)",
                            session.attached, program_in_front(session.launcher)});
        }
        return page("The class",
                    class_page_body(parts_, *class_results, class_questions(*class_results), live,
                                    store_.accounts()));
    }
    if (target == "/teacher/class.csv") {
        TeacherReply reply;
        reply.body = csv_text(class_table(*class_results));
        reply.content_type = "text/csv; charset=utf-8; header=present";
        reply.file_name = "class.csv";
        return reply;
    }
    if (target == "/teacher/questions") {
        const ClassQuestions questions = class_questions(*class_results);
        return page("The questions",
                    questions_page_body(parts_, *class_results, questions, letters_));
    }
    if (target.rfind(student_prefix, 0) == 0) {
        const auto id = parse_account_id(std::string_view(target).substr(student_prefix.size()));
        for (const StudentResult& student : class_results->students)
            if (id && student.account_id == *id)
                return page(student.name, student_page_body(parts_, student, store_.attempts(*id)));
    }
    return page("Not found", parts_.fill("not-found"), status::not_found);
}

TeacherReply TeacherView::post(const std::string& target, const std::string& form_body) {
    const auto form = parse_form(form_body);
    const auto account =
        form && form->count("account") ? parse_account_id(form->at("account")) : std::nullopt;
    if (target != "/teacher/end" || !account)
        return page("Not understood", parts_.fill("not-understood"), status::bad_request);
    TeacherReply reply;
    reply.end_session = *account;
    reply.status = status::see_other;
    reply.location = "/teacher/";
    return reply;
}

}  // namespace zol::server
