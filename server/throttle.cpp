#include "server/throttle.h"

#include <algorithm>

namespace zol::server {

Throttle::Throttle(int max_failures, std::chrono::seconds window, std::size_t capacity)
    : max_failures_(max_failures), window_(window), capacity_(capacity) {}

bool Throttle::allowed(const std::string& key, Clock::time_point now) const {
    return wait_seconds(key, now) == 0;
}

long Throttle::wait_seconds(const std::string& key, Clock::time_point now) const {
    const auto found = entries_.find(key);
    if (found == entries_.end() || found->second.failures < max_failures_)
        return 0;
    const auto until = found->second.first + window_;
    if (now >= until)
        return 0;
    return static_cast<long>(std::chrono::ceil<std::chrono::seconds>(until - now).count());
}

void Throttle::failed(const std::string& key, Clock::time_point now) {
    auto found = entries_.find(key);
    if (found != entries_.end() && now >= found->second.first + window_) {
        entries_.erase(found);
        found = entries_.end();
    }
    if (found == entries_.end()) {
        if (entries_.size() >= capacity_)
            forget_expired(now);
        if (entries_.size() >= capacity_) {
            const auto oldest = std::min_element(
                entries_.begin(), entries_.end(),
                [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
            entries_.erase(oldest);
        }
        found = entries_.emplace(key, Entry{now, 0}).first;
    }
    ++found->second.failures;
}

void Throttle::succeeded(const std::string& key) {
    entries_.erase(key);
}

void Throttle::forgive(const std::string& key) {
    const auto found = entries_.find(key);
    if (found != entries_.end() && --found->second.failures <= 0)
        entries_.erase(found);
}

int Throttle::failures(const std::string& key, Clock::time_point now) const {
    const auto found = entries_.find(key);
    if (found == entries_.end() || now >= found->second.first + window_)
        return 0;
    return found->second.failures;
}

void Throttle::forget_expired(Clock::time_point now) {
    std::erase_if(entries_, [&](const auto& entry) { return now >= entry.second.first + window_; });
}

}  // namespace zol::server
