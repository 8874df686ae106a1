/*
 * Holds one session per account in sessions_ and takes it from sign-in to release. attach() shows
 * a running session or makes a new one and asks prepare_ for a launch plan; prepared() then starts
 * the suite, or gives up when there is no plan or the session has ended meanwhile. When a session
 * ends, its callback removes it, and started_ decides whether released_ is due.
 */
#include "server/session_registry.h"

#include <set>

#include "server/control_message.h"
#include "server/event_log.h"

namespace zol::server {

SessionRegistry::SessionRegistry(boost::asio::io_context& io, SessionTimes times,
                                 std::size_t max_sessions, Prepare prepare,
                                 std::function<void(std::int64_t)> released)
    : io_(io),
      times_(times),
      max_sessions_(max_sessions),
      prepare_(std::move(prepare)),
      released_(std::move(released)) {}

SessionRegistry::Attached SessionRegistry::attach(std::int64_t account_id,
                                                  const std::shared_ptr<Viewer>& viewer,
                                                  const std::string& page_token) {
    if (auto found = sessions_.find(account_id); found != sessions_.end()) {
        // The last run is still saving: a second suite must not write the same score file.
        if (found->second->ending())
            return {Attach::ending, nullptr};
        found->second->attach(viewer, page_token);
        return {Attach::attached, found->second};
    }
    // The limit is checked for new sessions alone, so a page coming back to a running one is let
    // in even when the class is full.
    if (sessions_.size() >= max_sessions_) {
        log_event("session of account " + std::to_string(account_id) +
                  " refused: the class is full");
        return {Attach::full, nullptr};
    }
    auto session =
        std::make_shared<StudentSession>(io_, account_id, times_, [this](std::int64_t id) {
            // Ended sessions leave at once, so the student's next sign-in starts the suite afresh.
            sessions_.erase(id);
            // An id is in started_ only once prepared() has reached the start. A session that
            // ended earlier is released by prepared() instead, so the student is not let go twice.
            if (started_.erase(id) > 0)
                released_(id);
        });
    // Entered before prepare_ is called, because the wanted callback and prepared() look the
    // session up with find(), and a second sign-in during the wait must meet this session rather
    // than make another.
    sessions_.emplace(account_id, session);
    session->attach(viewer, page_token);
    std::weak_ptr<StudentSession> weak = session;
    prepare_(
        account_id,
        [this, weak] {
            // Compares the session itself, not just the account, which may have a newer session by
            // now.
            const auto waiting = weak.lock();
            return waiting && find(waiting->account_id()) == waiting && !waiting->ending();
        },
        [this, weak](std::optional<LaunchPlan> plan) {
            if (const auto waiting = weak.lock())
                prepared(waiting, std::move(plan));
        });
    return {Attach::attached, session};
}

void SessionRegistry::prepared(const std::shared_ptr<StudentSession>& session,
                               std::optional<LaunchPlan> plan) {
    const std::int64_t account_id = session->account_id();
    const bool waiting = find(account_id) == session && !session->ending();
    if (!plan) {
        // Another node still has the student: the page tries again in a moment.
        if (waiting)
            session->abandon(saving_message);
        return;
    }
    if (!waiting) {
        // Ended while it was prepared: the student is let go again at once.
        released_(account_id);
        return;
    }
    // A choice serves one suite and is then erased. It is taken only after the checks above, so a
    // preparation that came to nothing leaves it for the next try.
    if (const auto chosen = chosen_tests_.find(account_id); chosen != chosen_tests_.end()) {
        plan->test = chosen->second;
        chosen_tests_.erase(chosen);
    }
    // Marked before the start is tried, so that a session whose launch fails still counts as
    // started when its ended callback runs, and the student is released.
    started_.insert(account_id);
    try {
        session->start(*plan);
    } catch (const LaunchError& error) {
        log_event("session of account " + std::to_string(account_id) +
                  " failed to start: " + error.what());
        session->abandon(failed_message);
        return;
    }
    log_event("session of account " + std::to_string(account_id) + " started");
}

void SessionRegistry::choose_test(std::int64_t account_id, int test) {
    // A number outside 1 to 3 is ignored and leaves an earlier choice standing.
    if (test >= 1 && test <= 3)
        chosen_tests_[account_id] = test;
}

void SessionRegistry::end(std::int64_t account_id, std::string_view reason,
                          std::string_view cause) {
    if (auto session = find(account_id))
        session->end(reason, cause);
}

void SessionRegistry::end_all(std::string_view reason, std::string_view cause) {
    // Walks a copy, since a session that ends erases itself from sessions_, which would break a
    // loop over the map itself. The copied pointers also keep each session alive during the call.
    for (const auto& [id, session] : std::map(sessions_))
        session->end(reason, cause);
}

void SessionRegistry::end_revoked(const std::map<std::string, std::int64_t>& live_tokens) {
    std::set<std::int64_t> signed_in;
    for (const auto& [hash, id] : live_tokens)
        signed_in.insert(id);
    for (const auto& [id, session] : std::map(sessions_)) {
        if (session->ending() || session->page_token().empty())
            continue;
        // The keys of live_tokens are hashes, so the page token given to attach() must be the
        // token's hash as well.
        const auto found = live_tokens.find(session->page_token());
        if (found != live_tokens.end() && found->second == id)
            continue;
        // Say account 7's page holds hash A. If the live sign-ins are only B for 7, the old page
        // is dropped and the session stays; if none is for 7, the session ends.
        if (signed_in.count(id) > 0)
            session->drop_page(taken_over_message);
        else
            session->end(ended_message, "its sign-in was revoked");
    }
}

std::shared_ptr<StudentSession> SessionRegistry::find(std::int64_t account_id) const {
    const auto found = sessions_.find(account_id);
    return found == sessions_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<StudentSession>> SessionRegistry::started() const {
    std::vector<std::shared_ptr<StudentSession>> all;
    // An id whose session is no longer in sessions_ is passed over, so the result holds no null
    // pointers.
    for (const std::int64_t id : started_)
        if (auto session = find(id))
            all.push_back(std::move(session));
    return all;
}

std::vector<std::int64_t> SessionRegistry::accounts() const {
    std::vector<std::int64_t> ids;
    for (const auto& entry : sessions_)
        ids.push_back(entry.first);
    return ids;
}

}  // namespace zol::server
