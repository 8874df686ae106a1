/*
 * Keeps two tables that let nodes share accounts without two of them holding one session. A node
 * stays alive by renewing its time in nodes; claim_session and live_sessions measure that time
 * against the caller's now_ms. A live holder is not pushed out: its row gets a word in leaving,
 * which it finds through sessions_of, and once it calls release_session a repeated claim succeeds.
 */
#include "server/node_registry.h"

namespace zol::server {

std::int64_t now_milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void beat(Database& db, const std::string& node, std::int64_t now_ms) {
    db.prepare(
          "INSERT INTO nodes (name, seen_at) VALUES (?, ?) "
          "ON CONFLICT (name) DO UPDATE SET seen_at = excluded.seen_at")
        ->bind(1, node)
        .bind(2, now_ms)
        .step();
}

void forget_sessions_of(Database& db, const std::string& node) {
    db.prepare("DELETE FROM live_sessions WHERE node = ?")->bind(1, node).step();
}

Claim claim_session(Database& db, std::int64_t account_id, const std::string& node,
                    std::int64_t now_ms) {
    return in_transaction(db, [&] {
        // Free, already this node's, or held by a node that stopped beating.
        auto take = db.prepare(
            "INSERT INTO live_sessions (account_id, node, since) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (account_id) DO UPDATE SET node = excluded.node, "
            "since = excluded.since, leaving = NULL, attached = 1, program = '' "
            "WHERE (live_sessions.node = excluded.node AND live_sessions.leaving IS NULL) "
            "OR NOT EXISTS (SELECT 1 FROM nodes WHERE nodes.name = live_sessions.node "
            "AND nodes.seen_at >= ?4)");
        // The cutoff is inclusive: at now_ms 10000 a holder last seen at 7000 still keeps its
        // session, one last seen at 6999 loses it, and so does a holder with no row in nodes.
        take->bind(1, account_id)
            .bind(2, node)
            .bind(3, now_ms)
            .bind(4, now_ms - node_dead_after_ms);
        take->step();
        // No change means the WHERE refused the update: another live node holds the row, or this
        // live node's own row already carries a word in leaving and must be released first.
        if (take->changes() > 0)
            return Claim::held;
        // Repeated claims leave an earlier word, such as "ended", as it stands.
        db.prepare(
              "UPDATE live_sessions SET leaving = 'taken-over' "
              "WHERE account_id = ? AND node != ? AND leaving IS NULL")
            ->bind(1, account_id)
            .bind(2, node)
            .step();
        return Claim::waiting;
    });
}

// The first reason stands: a later call finds leaving set, changes nothing and returns false.
bool ask_to_leave(Database& db, std::int64_t account_id, const std::string& node,
                  const std::string& reason) {
    auto ask = db.prepare(
        "UPDATE live_sessions SET leaving = ? WHERE account_id = ? AND node != ? "
        "AND leaving IS NULL");
    ask->bind(1, reason).bind(2, account_id).bind(3, node).step();
    return ask->changes() > 0;
}

void release_session(Database& db, std::int64_t account_id, const std::string& node) {
    // Matching the node too keeps a late release from deleting the row of a node that has since
    // taken the session over.
    db.prepare("DELETE FROM live_sessions WHERE account_id = ? AND node = ?")
        ->bind(1, account_id)
        .bind(2, node)
        .step();
}

void show_session(Database& db, std::int64_t account_id, const std::string& node,
                  const SessionView& view) {
    // A node that no longer holds the session changes no row here.
    db.prepare(
          "UPDATE live_sessions SET attached = ?, program = ? WHERE account_id = ? AND node = ?")
        ->bind(1, std::int64_t{view.attached ? 1 : 0})
        .bind(2, view.program)
        .bind(3, account_id)
        .bind(4, node)
        .step();
}

std::map<std::int64_t, std::string> sessions_of(Database& db, const std::string& node) {
    auto query = db.prepare("SELECT account_id, leaving FROM live_sessions WHERE node = ?");
    query->bind(1, node);
    std::map<std::int64_t, std::string> held;
    // A NULL in leaving, a session nobody has asked to end, becomes the empty string.
    while (query->step())
        held.emplace(query->integer(0), query->is_null(1) ? std::string() : query->text(1));
    return held;
}

std::vector<HeldSession> live_sessions(Database& db, std::int64_t now_ms) {
    auto query = db.prepare(
        "SELECT live_sessions.account_id, live_sessions.node, live_sessions.attached, "
        "live_sessions.program FROM live_sessions JOIN nodes ON nodes.name = live_sessions.node "
        "WHERE nodes.seen_at >= ? ORDER BY live_sessions.account_id");
    // Uses the same cutoff as claim_session, so a session open to takeover is not listed.
    query->bind(1, now_ms - node_dead_after_ms);
    std::vector<HeldSession> held;
    while (query->step())
        held.push_back(
            {query->integer(0), query->text(1), {query->integer(2) != 0, query->text(3)}});
    return held;
}

}  // namespace zol::server
