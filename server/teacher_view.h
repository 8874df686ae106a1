// The teacher's pages under /teacher/: what each address shows, gathered from the store, the
// students' score files (read only) and the live sessions. App checks that the teacher asks.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/http/status.hpp>
#include <string>

#include "server/history.h"
#include "server/question_stats.h"
#include "server/session_registry.h"
#include "server/settings.h"
#include "server/store.h"
#include "server/web_files.h"

namespace zol::server {

struct TeacherReply {
    boost::beast::http::status status = boost::beast::http::status::ok;
    std::string title;  // a page: its title, and `body` goes into the page template
    std::string body;
    std::string content_type;  // a download: its type, and `body` is the whole file
    std::string file_name;
    std::string location;  // a redirect (303) after a form
};

class TeacherView {
  public:
    TeacherView(boost::asio::io_context& io, const Settings& settings, Store& store,
                const WebFiles& web, SessionRegistry& sessions);

    TeacherReply get(const std::string& target);
    // POST /teacher/end with the form field `account`: hangs up that student's session.
    TeacherReply post(const std::string& target, const std::string& form_body);

  private:
    std::optional<ClassReport> report();

    const Settings& settings_;
    Store& store_;
    const PageParts& parts_;
    SessionRegistry& sessions_;
    std::string suite_data_;
    History history_;
    LetterSets letters_;
};

}  // namespace zol::server
