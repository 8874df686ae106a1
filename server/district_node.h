// This node's part in the district: it beats in the store's registry, takes a student's
// session before their suite starts (waiting while another live node lets it go), writes the
// stored files into the student's folder, stores them back when the suite has ended, and ends
// the sessions the registry no longer gives it. Every store call runs on the database worker;
// the sessions are touched only on the event loop.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/event_log.h"
#include "server/node_registry.h"
#include "server/pty_process.h"
#include "server/session_registry.h"
#include "server/store.h"

namespace zol::server {

// How often a claim on a student another node holds is tried again, and for how long, past the
// time a hung-up suite has to save.
constexpr auto takeover_retry = std::chrono::milliseconds(100);
constexpr auto takeover_patience = std::chrono::seconds(20);

class DistrictNode {
  public:
    using OnDatabase = std::function<void(std::function<void()>)>;
    // The launch plan of an account's suite (its folder, its environment), made on the database
    // worker from its account.
    using PlanFor = std::function<LaunchPlan(std::int64_t, const std::optional<Account>&)>;

    // `database_fault` is the server's one note of a lasting database fault, which the node's
    // beat meets as the requests do.
    DistrictNode(boost::asio::io_context& io, std::string node, Store& store,
                 std::string students_home, OnDatabase on_database, PlanFor plan_for,
                 LastingFault& database_fault);
    ~DistrictNode();
    DistrictNode(const DistrictNode&) = delete;
    DistrictNode& operator=(const DistrictNode&) = delete;

    // Sets the registry to `sessions` and starts beating: what the registry gave an earlier run
    // of this node is let go. `each_beat` runs on the event loop at every beat.
    void start(SessionRegistry& sessions, std::function<void()> each_beat);
    // See SessionRegistry::Prepare.
    void prepare(std::int64_t account_id, std::function<bool()> wanted,
                 std::function<void(std::optional<LaunchPlan>)> ready);
    // The suite this node ran for the student has ended: its files are stored, the student let go.
    void released(std::int64_t account_id);
    const std::string& name() const { return node_; }
    // Whether a beat reached the store within the time after which a node counts as dead:
    // asked from any thread, so a health check waits for no work queued on the database.
    bool reached_store_recently() const {
        return now_milliseconds() - reached_ms_.load() < node_dead_after_ms;
    }

  private:
    void try_claim(std::int64_t account_id, std::function<bool()> wanted,
                   std::function<void(std::optional<LaunchPlan>)> ready,
                   std::chrono::steady_clock::time_point give_up);
    void tick();
    void schedule_tick();
    // On the database worker: logs a fault of the store once while it lasts.
    void note_fault(const StoreError& error);

    boost::asio::io_context& io_;
    std::string node_;
    Store& store_;
    std::string students_home_;
    OnDatabase on_database_;
    PlanFor plan_for_;
    SessionRegistry* sessions_ = nullptr;
    std::function<void()> each_beat_;
    boost::asio::steady_timer beat_timer_;
    // What the registry shows of each session, as last written (on the database worker).
    std::map<std::int64_t, SessionView> shown_;
    LastingFault& database_fault_;
    std::atomic<std::int64_t> reached_ms_{0};
    // Work still queued when the node goes finds it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zol::server
