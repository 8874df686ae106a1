#include "server/throttle.h"

#include <algorithm>
#include <limits>

#include "server/secrets.h"

namespace zol::server {
namespace {

// One failure more, or a window begun afresh where the last one has run out; refused (no row
// comes back) while the key's failures have reached ?6 within its window. Servers counting the
// same key at once each wait for the other's row, so no count is lost.
constexpr const char* count_failure = R"sql(
INSERT INTO sign_in_failures (kind, subject, window_start, failures) VALUES (?1, ?2, ?3, 1)
ON CONFLICT (kind, subject) DO UPDATE SET
    window_start = CASE
        WHEN sign_in_failures.window_start <= ?4 OR sign_in_failures.window_start > ?5 THEN ?3
        ELSE sign_in_failures.window_start END,
    failures = CASE
        WHEN sign_in_failures.window_start <= ?4 OR sign_in_failures.window_start > ?5 THEN 1
        ELSE sign_in_failures.failures + 1 END
WHERE sign_in_failures.failures < ?6 OR sign_in_failures.window_start <= ?4
    OR sign_in_failures.window_start > ?5
RETURNING failures
)sql";

constexpr const char* live_count =
    "SELECT failures, window_start FROM sign_in_failures WHERE kind = ?1 AND subject = ?2 "
    "AND window_start > ?3 AND window_start <= ?4";

// Found through the index on (kind, window_start): only the rows that have run out are read.
constexpr std::string_view forget_expired =
    "DELETE FROM sign_in_failures WHERE kind = ?1 AND subject IN (SELECT subject FROM "
    "sign_in_failures WHERE kind = ?1 AND (window_start <= ?2 OR window_start > ?3)";

constexpr std::string_view forget_oldest =
    "DELETE FROM sign_in_failures WHERE kind = ?1 AND subject IN (SELECT subject FROM "
    "sign_in_failures WHERE kind = ?1 AND subject <> ?2 ORDER BY window_start LIMIT ?3";

// The end of a clean-up's inner SELECT. On PostgreSQL it passes over the rows another server's
// sign-in is counting afresh at that moment: waiting for them, while holding the rows it has
// cleared, could close a circle of waits with that sign-in. SQLite lets one writer in at a
// time, so there nothing is held by anyone else.
std::string cleared_rows(Engine engine, std::string_view query) {
    return std::string(query) + (engine == Engine::postgresql ? " FOR UPDATE SKIP LOCKED)" : ")");
}

// How often one server clears the counts that have run out and checks the capacity.
constexpr std::int64_t tidy_interval_ms = 1000;

constexpr std::int64_t milliseconds_since_epoch(Throttle::Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

// What is counted is kept only as its SHA-256: a password typed into the name field by mistake
// never reaches the disk, and every key has the same length.
std::string subject_of(const std::string& key) {
    return token_hash(key);
}

}  // namespace

Throttle::Throttle(Database& db, std::string kind, int max_failures, std::chrono::seconds window,
                   std::size_t capacity)
    : db_(db),
      kind_(std::move(kind)),
      max_failures_(max_failures),
      window_(window),
      capacity_(capacity) {}

Throttle::Edges Throttle::edges(Clock::time_point now) const {
    const std::int64_t at = milliseconds_since_epoch(now);
    return {at, at - window_.count(), at + window_.count()};
}

bool Throttle::allowed(const std::string& key, Clock::time_point now) {
    return wait_seconds(key, now) == 0;
}

long Throttle::wait_seconds(const std::string& key, Clock::time_point now) {
    const Edges at = edges(now);
    auto query = db_.prepare(live_count);
    query->bind(1, kind_).bind(2, subject_of(key)).bind(3, at.oldest).bind(4, at.newest);
    if (!query->step() || query->integer(0) < max_failures_)
        return 0;
    const std::int64_t left =
        std::min(query->integer(1) + window_.count() - at.now, window_.count());
    return static_cast<long>((left + 999) / 1000);
}

std::optional<int> Throttle::count(const std::string& key, Clock::time_point now,
                                   std::int64_t limit) {
    const Edges at = edges(now);
    const std::string subject = subject_of(key);
    auto query = db_.prepare(count_failure);
    query->bind(1, kind_)
        .bind(2, subject)
        .bind(3, at.now)
        .bind(4, at.oldest)
        .bind(5, at.newest)
        .bind(6, limit);
    if (!query->step())
        return std::nullopt;
    const int failures = static_cast<int>(query->integer(0));
    query.reset();
    // Only a key's first failure in a window can add a row: the time to look at the others,
    // once a second at most, since counting the rows reads them all.
    if (failures == 1 && (at.now < last_tidied_ || at.now >= last_tidied_ + tidy_interval_ms)) {
        last_tidied_ = at.now;
        make_room(subject, at);
    }
    return failures;
}

int Throttle::failed(const std::string& key, Clock::time_point now) {
    return *count(key, now, std::numeric_limits<std::int64_t>::max());
}

std::optional<int> Throttle::failed_unless_refused(const std::string& key, Clock::time_point now) {
    return count(key, now, max_failures_);
}

void Throttle::make_room(const std::string& subject, const Edges& at) {
    db_.prepare(cleared_rows(db_.engine(), forget_expired))
        ->bind(1, kind_)
        .bind(2, at.oldest)
        .bind(3, at.newest)
        .step();
    const auto kept = tracked();
    if (kept <= capacity_)
        return;
    db_.prepare(cleared_rows(db_.engine(), forget_oldest))
        ->bind(1, kind_)
        .bind(2, subject)
        .bind(3, static_cast<std::int64_t>(kept - capacity_))
        .step();
}

void Throttle::succeeded(const std::string& key) {
    db_.prepare("DELETE FROM sign_in_failures WHERE kind = ?1 AND subject = ?2")
        ->bind(1, kind_)
        .bind(2, subject_of(key))
        .step();
}

void Throttle::forgive(const std::string& key) {
    const std::string subject = subject_of(key);
    db_.prepare(
           "UPDATE sign_in_failures SET failures = failures - 1 WHERE kind = ?1 AND subject = ?2")
        ->bind(1, kind_)
        .bind(2, subject)
        .step();
    db_.prepare("DELETE FROM sign_in_failures WHERE kind = ?1 AND subject = ?2 AND failures <= 0")
        ->bind(1, kind_)
        .bind(2, subject)
        .step();
}

int Throttle::failures(const std::string& key, Clock::time_point now) {
    const Edges at = edges(now);
    auto query = db_.prepare(live_count);
    query->bind(1, kind_).bind(2, subject_of(key)).bind(3, at.oldest).bind(4, at.newest);
    return query->step() ? static_cast<int>(query->integer(0)) : 0;
}

std::size_t Throttle::tracked() {
    auto query = db_.prepare("SELECT count(*) FROM sign_in_failures WHERE kind = ?1");
    query->bind(1, kind_);
    return query->step() ? static_cast<std::size_t>(query->integer(0)) : 0;
}

}  // namespace zol::server
