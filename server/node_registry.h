// The district's registry in the store: the nodes with their heartbeats, and which node runs
// each student's suite, so one student has one live session across every node. A node that
// has not beaten for a while is dead, and its students may be taken over at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/database.h"

namespace zol::server {

// How often a node beats and checks what the registry gives it, and how long after its last
// beat it counts as dead.
constexpr auto node_heartbeat = std::chrono::milliseconds(1000);
constexpr std::int64_t node_dead_after_ms = 3000;

// Milliseconds since the epoch, the registry's clock (the nodes' clocks are kept by NTP).
std::int64_t now_milliseconds();

// This node is alive now.
void beat(Database& db, const std::string& node, std::int64_t now_ms);

// A node that starts runs no suite yet: what the registry still gave its earlier run is let go.
void forget_sessions_of(Database& db, const std::string& node);

enum class Claim {
    held,     // the student's suite is this node's to start
    waiting,  // another live node runs it and has been asked to let it go
};

// Takes the student's session for `node`: at once when no node holds it or its holder is dead;
// else the holder is asked to end it ("taken-over") and the claim is to be tried again.
Claim claim_session(Database& db, std::int64_t account_id, const std::string& node,
                    std::int64_t now_ms);

// Asks whichever other node runs the student's suite to end it with `reason`; true when one
// does. A sign-in on this node asks with "taken-over", a teacher's "End session" with "ended".
bool ask_to_leave(Database& db, std::int64_t account_id, const std::string& node,
                  const std::string& reason);

// The suite this node ran has ended and its files are stored: the student is free.
void release_session(Database& db, std::int64_t account_id, const std::string& node);

// How a session of this node looks now, for the other nodes' teachers.
struct SessionView {
    bool attached = false;
    std::string program;
    bool operator==(const SessionView&) const = default;
};
void show_session(Database& db, std::int64_t account_id, const std::string& node,
                  const SessionView& view);

// What the registry gives this node: each student's session with the word it must end with
// (empty while it runs on).
std::map<std::int64_t, std::string> sessions_of(Database& db, const std::string& node);

// Every live node's sessions, for the teacher's "Signed in now".
struct HeldSession {
    std::int64_t account_id = 0;
    std::string node;
    SessionView view;
};
std::vector<HeldSession> live_sessions(Database& db, std::int64_t now_ms);

}  // namespace zol::server
