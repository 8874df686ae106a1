// One student's running suite and the page that shows it. The suite outlives the page: a lost
// connection leaves it running for the grace time, a new page re-attaches and gets the screen
// repainted, and a second page takes over from the first.
#pragma once

#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/pty_process.h"
#include "server/viewer.h"

namespace zol::server {

struct SessionTimes {
    std::chrono::seconds grace{600};
    std::chrono::seconds idle_timeout{3600};
};

class StudentSession : public std::enable_shared_from_this<StudentSession> {
  public:
    // `ended` is called once, when the suite has ended for whatever reason.
    StudentSession(boost::asio::io_context& io, std::int64_t account_id, SessionTimes times,
                   std::function<void(std::int64_t)> ended);

    // Starts the suite; throws LaunchError when it cannot start.
    void start(const LaunchPlan& plan);
    // Shows the session in `viewer`, opened with the sign-in whose token hash is `page_token`; a
    // page already attached is told it was taken over.
    void attach(const std::shared_ptr<Viewer>& viewer, std::string page_token);
    // Closes the page with `reason` at once, the suite going on for the next page: the sign-in
    // that opened it has been replaced by a newer one.
    void drop_page(std::string_view reason);
    // The page is gone; if it was the attached one the grace time starts.
    void detach(const Viewer* viewer);
    void input(std::string_view bytes);
    void repaint();
    // Hangs the suite up (the programs save their run); the page is told `reason` and closed at
    // once. `cause` says why, for the log.
    void end(std::string_view reason, std::string_view cause);
    // Gives up a session whose suite never started; the page is told `reason`.
    void abandon(std::string_view reason);

    std::int64_t account_id() const { return account_id_; }
    bool attached() const { return !viewer_.expired(); }
    bool running() const { return process_ && process_->running(); }
    bool ending() const { return ending_; }
    // The token hash of the sign-in the last page was opened with.
    const std::string& page_token() const { return page_token_; }
    // The launcher's process (the programs run under it), or 0.
    pid_t launcher_pid() const { return process_ ? process_->pid() : 0; }

  private:
    void output(std::string_view bytes);
    void finished();
    void wait_idle();

    boost::asio::io_context& io_;
    std::int64_t account_id_;
    SessionTimes times_;
    std::function<void(std::int64_t)> ended_;
    std::shared_ptr<PtyProcess> process_;
    std::weak_ptr<Viewer> viewer_;
    boost::asio::steady_timer grace_timer_;
    boost::asio::steady_timer idle_timer_;
    std::chrono::steady_clock::time_point last_input_;
    std::string end_reason_;
    std::string page_token_;
    bool ending_ = false;
    // Whether a page has shown the session before: a later one needs the screen repainted.
    bool shown_ = false;
};

}  // namespace zol::server
