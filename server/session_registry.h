// Every student's live session on this node, one per account, so two programs never share a
// score file. A suite is prepared before it starts (the district's registry gives the student
// to this node, the stored files are written into the folder), which may have to wait for
// another node to let the student go.
#pragma once

#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/student_session.h"

namespace zol::server {

class SessionRegistry {
  public:
    enum class Attach { attached, ending, full, failed };

    struct Attached {
        Attach outcome = Attach::failed;
        std::shared_ptr<StudentSession> session;  // the session shown, when `attached`
    };

    // Makes an account's suite ready to start: calls `ready` on the event loop with the launch
    // plan (launcher, folder), or with none when the session cannot be had now; `wanted` tells
    // whether the session still waits for it.
    using Prepare = std::function<void(std::int64_t account_id, std::function<bool()> wanted,
                                       std::function<void(std::optional<LaunchPlan>)> ready)>;

    // `released` is called once a suite this registry started has ended (the programs saved).
    SessionRegistry(boost::asio::io_context& io, SessionTimes times, std::size_t max_sessions,
                    Prepare prepare, std::function<void(std::int64_t)> released);

    // Shows the account's session in `viewer`, starting the suite when none runs (the page sees
    // it once it is prepared; "saving" when it cannot be had now, "failed" when it cannot
    // start, the reason logged). `full` when the server already holds its most sessions;
    // `ending` while the account's last session is still being hung up.
    Attached attach(std::int64_t account_id, const std::shared_ptr<Viewer>& viewer,
                    const std::string& page_token);
    // Ends the account's session (the programs save their run), if it has one; `cause` says
    // why, for the log.
    void end(std::int64_t account_id, std::string_view reason, std::string_view cause);
    void end_all(std::string_view reason, std::string_view cause);
    // The practice test (1-3) the account's next suite starts with, chosen at the sign-in; a
    // suite already running keeps its test.
    void choose_test(std::int64_t account_id, int test);
    // Given every live sign-in (token hash to account), ends what a lost sign-in left open: a
    // session whose page's sign-in is gone ends (the student removed, the password reset),
    // unless the account has signed in again since, when only the old page is closed.
    void end_revoked(const std::map<std::string, std::int64_t>& live_tokens);

    std::shared_ptr<StudentSession> find(std::int64_t account_id) const;
    // The sessions whose suite was started here, running or saving.
    std::vector<std::shared_ptr<StudentSession>> started() const;
    std::size_t size() const { return sessions_.size(); }
    std::vector<std::int64_t> accounts() const;

  private:
    void prepared(const std::shared_ptr<StudentSession>& session, std::optional<LaunchPlan> plan);

    boost::asio::io_context& io_;
    SessionTimes times_;
    std::size_t max_sessions_;
    Prepare prepare_;
    std::function<void(std::int64_t)> released_;
    std::set<std::int64_t> started_;
    std::map<std::int64_t, std::shared_ptr<StudentSession>> sessions_;
    std::map<std::int64_t, int> chosen_tests_;
};

}  // namespace zol::server
