// Counting failed sign-ins, per account name and per address, so that guessing passwords is slow
// while a student who mistypes once is not held up.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace zol::server {

class Throttle {
  public:
    using Clock = std::chrono::steady_clock;

    // After `max_failures` failures within `window` a key is refused until the window since its
    // first counted failure has passed. At most `capacity` keys are tracked; past that the
    // oldest are forgotten, so the table never grows without end.
    Throttle(int max_failures, std::chrono::seconds window, std::size_t capacity);

    bool allowed(const std::string& key, Clock::time_point now) const;
    void failed(const std::string& key, Clock::time_point now);
    void succeeded(const std::string& key);
    // Takes one failure back (an attempt counted before it was tried, then not tried or right).
    void forgive(const std::string& key);
    // The failures counted for `key` within the window.
    int failures(const std::string& key, Clock::time_point now) const;
    // Seconds until `key` may try again; 0 when it may now.
    long wait_seconds(const std::string& key, Clock::time_point now) const;
    std::size_t tracked() const { return entries_.size(); }

  private:
    struct Entry {
        Clock::time_point first;
        int failures = 0;
    };
    void forget_expired(Clock::time_point now);

    int max_failures_;
    std::chrono::seconds window_;
    std::size_t capacity_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace zol::server
