// The teacher's pages under /teacher/: what each address shows, gathered from the store, the
// students' score files (read only) and the live sessions. App checks that the teacher asks.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/http/status.hpp>
#include <string>

#include "server/history.h"
#include "server/question_stats.h"
#include "server/roster_import.h"
#include "server/settings.h"
#include "server/signin_slips.h"
#include "server/store.h"
#include "server/viewer_scope.h"
#include "server/web_files.h"

namespace zol::server {

struct TeacherReply {
    boost::beast::http::status status = boost::beast::http::status::ok;
    std::string title;  // a page: its title, and `body` goes into the page template
    std::string body;
    std::string content_type;  // a download: its type, and `body` is the whole file
    std::string file_name;
    std::string location;  // a redirect (303) after a form
    // A student's session the teacher ended: the caller hangs it up on the event loop.
    std::optional<std::int64_t> end_session;
};

// A live session as the event loop saw it when the page was asked for.
struct SessionSnapshot {
    std::int64_t account_id = 0;
    bool attached = false;
    pid_t launcher = 0;
};

// A request to the teacher's pages, from an account App has checked is a teacher's.
struct TeacherRequest {
    std::string target;  // the path, with any query
    std::string body;
    std::string content_type;
    // The address students type for the sign-in page, as the teacher's browser reached it.
    std::string page_address;
};

// A page of the teacher's pages: its title and the body that goes into the page template.
TeacherReply teacher_page(std::string title, std::string body,
                          boost::beast::http::status code = boost::beast::http::status::ok);

class TeacherView {
  public:
    // `on_database` runs work on the database worker (the score watcher's news comes on the
    // event loop).
    TeacherView(boost::asio::io_context& io, const Settings& settings, Store& store,
                const WebFiles& web, std::function<void(std::function<void()>)> on_database);

    // Every page and form shows and changes only what `viewer` may see (viewer_scope.h); the
    // rest is 403. Both run on the database worker.
    TeacherReply get(const Account& viewer, const std::string& target,
                     const std::vector<SessionSnapshot>& live);
    TeacherReply post(const Account& viewer, const TeacherRequest& request);

  private:
    // The class's results of practice test `test`; nullopt when its table cannot be read.
    std::optional<ClassReport> report(const std::vector<Account>& students, int test);
    // The roster's forms, in roster_forms.cpp.
    std::optional<TeacherReply> roster_post(const ViewerScope& scope,
                                            const TeacherRequest& request);
    TeacherReply class_page(const ViewerScope& scope, const SchoolClass& school_class);
    TeacherReply slips_page(const std::vector<Slip>& slips, const std::string& refused,
                            const std::string& back);
    std::string import_preview(const RosterPreview& preview, const SchoolClass& school_class);

    const Settings& settings_;
    Store& store_;
    const PageParts& parts_;
    std::string suite_data_;
    History history_;
    std::array<LetterSets, test_count> letters_;  // each test's, test 1 first
};

}  // namespace zol::server
