// Counting failed sign-ins, per account name and per address, so that guessing passwords is slow
// while a student who mistypes once is not held up. The counts are kept in the store, so every
// server sharing it sees the same ones: a guesser gains nothing by trying each server in turn.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "server/database.h"

namespace zol::server {

class Throttle {
  public:
    // The wall clock, which every server sharing the store reads alike (a monotonic clock
    // means nothing to another machine).
    using Clock = std::chrono::system_clock;

    // After `max_failures` failures within `window` a key is refused until the window since its
    // first counted failure has passed. At most `capacity` keys are tracked; past that the
    // oldest are forgotten (looked at once a second, so the rows a second brings may come on
    // top), and the table never grows without end. `kind` keeps this count's
    // keys apart from other counts in the same table. Used on the database's own thread only.
    Throttle(Database& db, std::string kind, int max_failures, std::chrono::seconds window,
             std::size_t capacity);

    bool allowed(const std::string& key, Clock::time_point now);
    // Counts one failure; the failures within the window, this one included.
    int failed(const std::string& key, Clock::time_point now);
    // Counts one failure unless the key is refused now, in one statement, so two servers
    // counting at once never both let a refused key through; nullopt when it was refused.
    std::optional<int> failed_unless_refused(const std::string& key, Clock::time_point now);
    void succeeded(const std::string& key);
    // Takes one failure back (an attempt counted before it was tried, then not tried or right).
    void forgive(const std::string& key);
    // The failures counted for `key` within the window.
    int failures(const std::string& key, Clock::time_point now);
    // Seconds until `key` may try again; 0 when it may now.
    long wait_seconds(const std::string& key, Clock::time_point now);
    std::size_t tracked();

  private:
    // The window's edges at `now`, in milliseconds since the epoch: a count whose window began
    // at or before `oldest` has run out. One begun after `newest` has too: it was counted by
    // a clock since set back by more than a window, which must not hold a key back for longer.
    struct Edges {
        std::int64_t now;
        std::int64_t oldest;
        std::int64_t newest;
    };
    Edges edges(Clock::time_point now) const;
    std::optional<int> count(const std::string& key, Clock::time_point now, std::int64_t limit);
    // Clears the counts whose windows have run out, then the oldest past the capacity.
    void make_room(const std::string& subject, const Edges& at);

    Database& db_;
    std::string kind_;
    int max_failures_;
    std::chrono::milliseconds window_;
    std::size_t capacity_;
    // When this server last cleared the rows that have run out, in milliseconds since the epoch.
    std::int64_t last_tidied_ = std::numeric_limits<std::int64_t>::min() / 2;
};

}  // namespace zol::server
