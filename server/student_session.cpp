/*
 * Ties one running process to at most one page at a time. Program output goes to the page's viewer
 * and input goes to the process, while two timers decide when to give up: one waits for a page to
 * come back, the other for input. Each ending passes through finished(), either directly or, when
 * the process is still running, after hang_up(), once the exited handler fires. The page, the
 * timers' callbacks and the process handlers are tied by weak pointers, so none of them keeps a
 * dead session or page alive.
 */
#include "server/student_session.h"

#include "server/control_message.h"
#include "server/event_log.h"
#include "server/output_queue.h"

namespace zol::server {

StudentSession::StudentSession(boost::asio::io_context& io, std::int64_t account_id,
                               SessionTimes times, std::function<void(std::int64_t)> ended)
    : io_(io),
      account_id_(account_id),
      times_(times),
      ended_(std::move(ended)),
      grace_timer_(io),
      idle_timer_(io),
      last_input_(std::chrono::steady_clock::now()) {}

void StudentSession::start(const LaunchPlan& plan) {
    std::weak_ptr<StudentSession> weak = weak_from_this();
    PtyProcess::Handlers handlers;
    // The session owns the process, so a strong pointer in its handlers would make a cycle that
    // keeps both alive.
    handlers.output = [weak](std::string_view bytes) {
        if (auto self = weak.lock())
            self->output(bytes);
    };
    handlers.exited = [weak](int) {
        if (auto self = weak.lock())
            self->finished();
    };
    process_ = PtyProcess::start(io_, plan, std::move(handlers));
    wait_idle();
}

void StudentSession::attach(const std::shared_ptr<Viewer>& viewer, std::string page_token) {
    grace_timer_.cancel();
    const bool reattached = shown_;
    shown_ = true;
    if (auto old = viewer_.lock(); old && old != viewer) {
        old->close_with(taken_over_message);
        log_event("session of account " + std::to_string(account_id_) +
                  " taken over by a new page");
    }
    viewer_ = viewer;
    page_token_ = std::move(page_token);
    // Whatever the page missed while it was away is drawn again in one go.
    if (reattached)
        repaint();
}

void StudentSession::drop_page(std::string_view reason) {
    auto viewer = viewer_.lock();
    if (!viewer || ending_)
        return;
    viewer->close_with(reason);
    log_event("session of account " + std::to_string(account_id_) +
              " taken over by a sign-in elsewhere");
    detach(viewer.get());
}

void StudentSession::detach(const Viewer* viewer) {
    // A viewer that has already expired gives null here and passes the check, so the grace time
    // starts for it too.
    auto current = viewer_.lock();
    if (current && current.get() != viewer)
        return;  // an old page taken over: the session is someone else's to show now
    viewer_.reset();
    if (ending_)
        return;
    grace_timer_.expires_after(times_.grace);
    // Cancelling cannot call back a wait that has already completed and is queued, so attached()
    // is asked again: a page that returned at the last moment keeps its suite.
    grace_timer_.async_wait([weak = weak_from_this()](const boost::system::error_code& error) {
        if (auto self = weak.lock(); self && !error && !self->attached())
            self->end(ended_message, "no page came back within the grace time");
    });
}

void StudentSession::input(std::string_view bytes) {
    last_input_ = std::chrono::steady_clock::now();
    if (process_)
        process_->write(bytes);
}

void StudentSession::repaint() {
    if (auto viewer = viewer_.lock())
        viewer->send_output(cancel_sequence);
    if (process_)
        process_->repaint();
}

void StudentSession::end(std::string_view reason, std::string_view cause) {
    if (ending_)
        return;
    // Set before the page is closed, so that a detach or a second end() that follows starts no
    // grace timer and no second hang-up.
    ending_ = true;
    end_reason_ = std::string(reason);
    grace_timer_.cancel();
    idle_timer_.cancel();
    log_event("session of account " + std::to_string(account_id_) +
              " ended: " + std::string(cause));
    // The page learns at once; the programs save behind it.
    if (auto viewer = viewer_.lock())
        viewer->close_with(end_reason_);
    viewer_.reset();
    if (process_ && process_->running())
        process_->hang_up();
    else
        finished();
}

void StudentSession::abandon(std::string_view reason) {
    // With ending_ set, a later detach leaves the grace timer alone; finished() passes this reason
    // to the page.
    ending_ = true;
    end_reason_ = std::string(reason);
    finished();
}

void StudentSession::output(std::string_view bytes) {
    if (auto viewer = viewer_.lock())
        viewer->send_output(bytes);
    // With no page the output is let go: the repaint on re-attaching draws the screen anew.
}

void StudentSession::finished() {
    grace_timer_.cancel();
    idle_timer_.cancel();
    if (auto viewer = viewer_.lock())
        viewer->close_with(end_reason_.empty() ? std::string(ended_message) : end_reason_);
    viewer_.reset();
    ending_ = true;
    // Moving the callback out first makes it run once even if finished() is entered again, as when
    // a process exits late. It comes last because its receiver may let go of the session.
    if (auto ended = std::move(ended_)) {
        ended_ = nullptr;
        ended(account_id_);
    }
}

void StudentSession::wait_idle() {
    // Input only moves last_input_, not the timer. With 3600 s allowed and a key at 1000 s, the
    // timer fires at 3600, finds the limit is now 4600 and waits again until then.
    const auto deadline = last_input_ + times_.idle_timeout;
    idle_timer_.expires_at(deadline);
    idle_timer_.async_wait([weak = weak_from_this()](const boost::system::error_code& error) {
        auto self = weak.lock();
        if (!self || error)
            return;
        if (std::chrono::steady_clock::now() >= self->last_input_ + self->times_.idle_timeout)
            self->end(ended_message, "no key for the idle time");
        else
            self->wait_idle();
    });
}

}  // namespace zol::server
