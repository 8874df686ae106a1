// Slowing password guessing down without a lockout a stranger can cause. Failures are counted
// per name and address together: past a few a minute that pair must wait. Failures for a name
// from everywhere, and from an address for every name, only delay the answer (they never
// refuse), so no one elsewhere can keep a student or the teacher out. Each attempt is counted
// before its password is hashed, so attempts sent at once are held back like attempts in turn.
// The counts live in the store, read and bumped in one transaction on the database's thread,
// so servers sharing it count every attempt once, whichever of them it reaches.
#pragma once

#include <chrono>
#include <string>

#include "server/throttle.h"

namespace zol::server {

// Wrong passwords a name and address may try within the window before they must wait.
constexpr int failures_per_pair = 5;
// Failures for one name (from any address) and from one address (a whole class may share one)
// past which each further attempt is delayed.
constexpr int free_failures_per_account = 5;
constexpr int free_failures_per_address = 50;
constexpr std::chrono::seconds guess_window{60};
constexpr std::size_t guess_capacity = 10000;
// The delay doubles with each failure past the free ones, from the first step up to the most.
constexpr std::chrono::milliseconds first_delay{250};
constexpr std::chrono::milliseconds longest_delay{4000};

class SignInGuard {
  public:
    using Clock = Throttle::Clock;

    struct Decision {
        long wait_seconds = 0;               // the pair must wait this long: the attempt is refused
        std::chrono::milliseconds delay{0};  // else the attempt goes on after this delay
    };

    // Counts in `db`, which only the database's own thread uses.
    explicit SignInGuard(Database& db);

    // Decides on one attempt and, unless it is refused, counts it as a failure already.
    Decision begin(const std::string& name, const std::string& address, Clock::time_point now);
    // The attempt was right: its count is taken back and the pair's failures are forgotten.
    void succeeded(const std::string& name, const std::string& address);
    // The attempt was never tried (the server was busy): its count is taken back.
    void withdraw(const std::string& name, const std::string& address);

  private:
    Database& db_;
    Throttle pairs_;
    Throttle accounts_;
    Throttle addresses_;
};

// The delay after `failures` when `free` of them cost nothing.
std::chrono::milliseconds guess_delay(int failures, int free);

}  // namespace zol::server
