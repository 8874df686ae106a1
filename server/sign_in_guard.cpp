/*
 * Keeps three throttles in step for each sign-in: by name and address together, by name, and by
 * address. The caller asks begin before checking the password, then reports succeeded or withdraw;
 * after a wrong password it reports nothing, as the failure is already counted. Each call is one
 * transaction, so the three counts change together.
 */
#include "server/sign_in_guard.h"

#include <algorithm>
#include <cctype>

namespace zol::server {
namespace {

// Names compare without case, as the accounts do.
std::string account_key(const std::string& name) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// The newline keeps the parts apart: without it "ab" with "c" and "a" with "bc" would share a key.
std::string pair_key(const std::string& name, const std::string& address) {
    return account_key(name) + '\n' + address;
}

}  // namespace

// With 5 free, 6 failures give 250 ms, 8 give 1000 ms and 10 reach the 4000 ms limit. Capping the
// doublings at 16 keeps the shift and the product in range however high the count goes.
std::chrono::milliseconds guess_delay(int failures, int free) {
    if (failures <= free)
        return std::chrono::milliseconds(0);
    // Past about a dozen doublings the delay is at its longest anyway.
    const int doublings = std::min(failures - free - 1, 16);
    return std::min(longest_delay, first_delay * (1L << doublings));
}

SignInGuard::SignInGuard(Database& db)
    : db_(db),
      pairs_(db, "pair", failures_per_pair, guess_window, guess_capacity),
      accounts_(db, "name", free_failures_per_account, guess_window, guess_capacity),
      addresses_(db, "address", free_failures_per_address, guess_window, guess_capacity) {}

SignInGuard::Decision SignInGuard::begin(const std::string& name, const std::string& address,
                                         Clock::time_point now) {
    return in_transaction(db_, [&]() -> Decision {
        const std::string pair = pair_key(name, address);
        // A refused attempt returns before the other two counts are touched. The wait is at least
        // 1, since 0 tells the caller to go ahead.
        if (!pairs_.failed_unless_refused(pair, now))
            return {std::max(pairs_.wait_seconds(pair, now), 1L), std::chrono::milliseconds(0)};
        // This attempt is among the failures counted: the ones before it decide its delay.
        const int account = accounts_.failed(account_key(name), now);
        const int from_address = addresses_.failed(address, now);
        // The longer delay applies, not the sum. The seventh failure for a name counts as 6 here
        // and costs 250 ms.
        return {0, std::max(guess_delay(account - 1, free_failures_per_account),
                            guess_delay(from_address - 1, free_failures_per_address))};
    });
}

void SignInGuard::succeeded(const std::string& name, const std::string& address) {
    in_transaction(db_, [&] {
        pairs_.succeeded(pair_key(name, address));
        // Only this attempt is taken back, so failures made from other addresses still count
        // against the name.
        accounts_.forgive(account_key(name));
        addresses_.forgive(address);
    });
}

void SignInGuard::withdraw(const std::string& name, const std::string& address) {
    in_transaction(db_, [&] {
        pairs_.forgive(pair_key(name, address));
        accounts_.forgive(account_key(name));
        addresses_.forgive(address);
    });
}

}  // namespace zol::server
