#include "server/session_registry.h"

#include <set>

#include "server/control_message.h"
#include "server/event_log.h"

namespace zol::server {

SessionRegistry::SessionRegistry(boost::asio::io_context& io, SessionTimes times,
                                 std::size_t max_sessions,
                                 std::function<LaunchPlan(std::int64_t)> plan_for)
    : io_(io), times_(times), max_sessions_(max_sessions), plan_for_(std::move(plan_for)) {}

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
    if (sessions_.size() >= max_sessions_) {
        log_event("session of account " + std::to_string(account_id) +
                  " refused: the class is full");
        return {Attach::full, nullptr};
    }
    auto session =
        std::make_shared<StudentSession>(io_, account_id, times_, [this](std::int64_t id) {
            // Ended sessions leave at once, so the student's next sign-in starts the suite afresh.
            sessions_.erase(id);
        });
    sessions_.emplace(account_id, session);
    session->attach(viewer, page_token);
    LaunchPlan plan = plan_for_(account_id);
    if (const auto chosen = chosen_tests_.find(account_id); chosen != chosen_tests_.end()) {
        plan.test = chosen->second;
        chosen_tests_.erase(chosen);
    }
    try {
        session->start(plan);
    } catch (const LaunchError& error) {
        sessions_.erase(account_id);
        log_event("session of account " + std::to_string(account_id) +
                  " failed to start: " + error.what());
        return {Attach::failed, nullptr};
    }
    log_event("session of account " + std::to_string(account_id) + " started");
    return {Attach::attached, session};
}

void SessionRegistry::choose_test(std::int64_t account_id, int test) {
    if (test >= 1 && test <= 3)
        chosen_tests_[account_id] = test;
}

void SessionRegistry::end(std::int64_t account_id, std::string_view reason,
                          std::string_view cause) {
    if (auto session = find(account_id))
        session->end(reason, cause);
}

void SessionRegistry::end_all(std::string_view reason, std::string_view cause) {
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
        const auto found = live_tokens.find(session->page_token());
        if (found != live_tokens.end() && found->second == id)
            continue;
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

std::vector<std::int64_t> SessionRegistry::accounts() const {
    std::vector<std::int64_t> ids;
    for (const auto& entry : sessions_)
        ids.push_back(entry.first);
    return ids;
}

}  // namespace zol::server
