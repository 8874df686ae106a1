#include "server/session_registry.h"

namespace zol::server {

SessionRegistry::SessionRegistry(boost::asio::io_context& io, SessionTimes times,
                                 std::size_t max_sessions,
                                 std::function<LaunchSpec(std::int64_t)> spec_for)
    : io_(io), times_(times), max_sessions_(max_sessions), spec_for_(std::move(spec_for)) {}

SessionRegistry::Attach SessionRegistry::attach(std::int64_t account_id,
                                                const std::shared_ptr<Viewer>& viewer,
                                                std::shared_ptr<StudentSession>& session,
                                                std::string& error) {
    if (auto found = sessions_.find(account_id); found != sessions_.end()) {
        session = found->second;
        // The last run is still saving: a second suite must not write the same score file.
        if (session->ending())
            return Attach::ending;
        session->attach(viewer);
        return Attach::attached;
    }
    if (sessions_.size() >= max_sessions_)
        return Attach::full;
    session = std::make_shared<StudentSession>(io_, account_id, times_, [this](std::int64_t id) {
        // Ended sessions leave at once, so the student's next sign-in starts the suite afresh.
        sessions_.erase(id);
    });
    sessions_.emplace(account_id, session);
    session->attach(viewer);
    if (!session->start(spec_for_(account_id), error)) {
        sessions_.erase(account_id);
        session.reset();
        return Attach::failed;
    }
    return Attach::attached;
}

void SessionRegistry::end(std::int64_t account_id, std::string_view reason) {
    if (auto session = find(account_id))
        session->end(reason);
}

void SessionRegistry::end_all(std::string_view reason) {
    for (const auto& [id, session] : std::map(sessions_))
        session->end(reason);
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
