// The teacher's pages under /teacher/: what each address shows, gathered from the store, the
// students' score files (read only) and the live sessions. App checks that the teacher asks, and
// calls it on the database worker only.
#pragma once

#include <sys/types.h>

#include <boost/asio/io_context.hpp>
#include <boost/beast/http/status.hpp>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/history.h"
#include "server/question_stats.h"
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
    // A student's session the teacher ended: the caller hangs it up on the event loop.
    std::optional<std::int64_t> end_session;
};

// A live session as the event loop saw it when the page was asked for.
struct SessionSnapshot {
    std::int64_t account_id = 0;
    bool attached = false;
    pid_t launcher = 0;
};

class TeacherView {
  public:
    // `on_database` runs work on the database worker (the score watcher's news comes on the
    // event loop).
    TeacherView(boost::asio::io_context& io, const Settings& settings, Store& store,
                const WebFiles& web, std::function<void(std::function<void()>)> on_database);

    TeacherReply get(const std::string& target, const std::vector<SessionSnapshot>& live);
    // POST /teacher/end with the form field `account`: asks for that student's session to end.
    TeacherReply post(const std::string& target, const std::string& form_body);

  private:
    std::optional<ClassReport> report();

    const Settings& settings_;
    Store& store_;
    const PageParts& parts_;
    std::string suite_data_;
    History history_;
    LetterSets letters_;
};

}  // namespace zol::server
