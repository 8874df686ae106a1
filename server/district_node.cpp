/*
 * Keeps one node's share of the district's session registry: it claims a student before the suite
 * starts, gives the claim back afterwards and beats at a fixed interval. Database work goes
 * through on_database_, and results that touch sessions or call back are posted to io_. prepare
 * leads to try_claim, which repeats itself while another try is needed, still wanted and in time.
 * tick copies the started sessions, compares them with the registry's rows and ends those the
 * registry has given away or asked to stop. start must run before the first tick, since it sets
 * sessions_ and each_beat_.
 */
#include "server/district_node.h"

#include <boost/asio/post.hpp>
#include <memory>
#include <set>
#include <vector>

#include "server/control_message.h"
#include "server/event_log.h"
#include "server/session_program.h"
#include "server/student_files.h"

namespace zol::server {
namespace {

// The word the registry asked a session to end with, and the cause for the log.
struct Leaving {
    std::string_view reason;
    std::string_view cause;
};

// The views point at constants, not at word, so the result may outlive it. A word other than
// "ended" counts as a takeover.
Leaving leaving_for(const std::string& word) {
    if (word == ended_message)
        return {ended_message, "the teacher ended it on another node"};
    return {taken_over_message, "taken over by a sign-in on another node"};
}

}  // namespace

DistrictNode::DistrictNode(boost::asio::io_context& io, std::string node, Store& store,
                           std::string students_home, OnDatabase on_database, PlanFor plan_for,
                           LastingFault& database_fault)
    : io_(io),
      node_(std::move(node)),
      store_(store),
      students_home_(std::move(students_home)),
      on_database_(std::move(on_database)),
      plan_for_(std::move(plan_for)),
      beat_timer_(io),
      database_fault_(database_fault) {}

// Handlers hold their own copy of the alive_ pointer, so those that check it on the event loop can
// still read false once the node is gone.
DistrictNode::~DistrictNode() {
    *alive_ = false;
}

void DistrictNode::start(SessionRegistry& sessions, std::function<void()> each_beat) {
    sessions_ = &sessions;
    each_beat_ = std::move(each_beat);
    on_database_([this] {
        try {
            forget_sessions_of(store_.database(), node_);
            const std::int64_t now = now_milliseconds();
            beat(store_.database(), node_, now);
            // Set only after beat has returned, so it holds the time of the last beat that went
            // through.
            reached_ms_ = now;
        } catch (const StoreError& error) {
            note_fault(error);
        }
    });
    schedule_tick();
}

void DistrictNode::prepare(std::int64_t account_id, std::function<bool()> wanted,
                           std::function<void(std::optional<LaunchPlan>)> ready) {
    // The deadline is fixed once here, and retries pass it on unchanged rather than starting the
    // wait anew.
    try_claim(account_id, std::move(wanted), std::move(ready),
              std::chrono::steady_clock::now() + takeover_patience);
}

void DistrictNode::try_claim(std::int64_t account_id, std::function<bool()> wanted,
                             std::function<void(std::optional<LaunchPlan>)> ready,
                             std::chrono::steady_clock::time_point give_up) {
    on_database_([this, alive = alive_, account_id, wanted, ready, give_up] {
        std::optional<LaunchPlan> plan;
        bool again = false;
        try {
            store_.check_file();
            Database& db = store_.database();
            if (claim_session(db, account_id, node_, now_milliseconds()) == Claim::waiting) {
                again = true;
            } else {
                plan = plan_for_(account_id, store_.find_account(account_id));
                try {
                    restore_student_folder(db, account_id, plan->home);
                } catch (...) {
                    // Reset first, so ready gets no plan even if the release throws as well; the
                    // release keeps a student whose folder failed from staying claimed here.
                    plan.reset();
                    release_session(db, account_id, node_);
                    throw;
                }
            }
        } catch (const StoreError& error) {
            // StoreError must be caught ahead of its base std::exception, or a lasting fault would
            // be logged on each try.
            note_fault(error);
        } catch (const std::exception& error) {
            log_event("session of account " + std::to_string(account_id) +
                      " cannot be prepared: " + error.what());
        }
        boost::asio::post(io_, [this, alive, account_id, wanted, ready, give_up, again,
                                plan = std::move(plan)]() mutable {
            if (!*alive)
                return;
            // ready gets a plan on success, and nullopt after a failure, when the session is no
            // longer wanted or at the deadline.
            if (!again || !wanted() || std::chrono::steady_clock::now() >= give_up)
                return ready(std::move(plan));
            auto timer = std::make_shared<boost::asio::steady_timer>(io_, takeover_retry);
            // The handler holds the timer itself; without that copy the timer would die at the end
            // of this scope and cancel the wait.
            timer->async_wait([this, alive, timer, account_id, wanted, ready,
                               give_up](const boost::system::error_code& error) {
                if (!error && *alive)
                    try_claim(account_id, wanted, ready, give_up);
            });
        });
    });
}

void DistrictNode::released(std::int64_t account_id) {
    on_database_([this, account_id] {
        try {
            // The programs have saved: the last file is stored before another node may start.
            store_student_folder(store_.database(), account_id,
                                 students_home_ + "/" + std::to_string(account_id), node_);
            release_session(store_.database(), account_id, node_);
        } catch (const StoreError& error) {
            note_fault(error);
        }
    });
}

void DistrictNode::schedule_tick() {
    beat_timer_.expires_after(node_heartbeat);
    beat_timer_.async_wait([this, alive = alive_](const boost::system::error_code& error) {
        if (!error && *alive)
            tick();
    });
}

void DistrictNode::note_fault(const StoreError& error) {
    // A lasting fault is told once, not every second.
    if (database_fault_.begins(error.lasting()))
        log_event(std::string("database error: ") + error.what());
}

void DistrictNode::tick() {
    each_beat_();
    struct Seen {
        std::weak_ptr<StudentSession> session;
        std::int64_t account_id = 0;
        bool attached = false;
        pid_t launcher = 0;
    };
    std::vector<Seen> seen;
    // Copies with weak pointers: the database job neither reads the sessions nor keeps them alive.
    for (const auto& session : sessions_->started())
        seen.push_back(
            {session, session->account_id(), session->attached(), session->launcher_pid()});
    on_database_([this, alive = alive_, seen = std::move(seen)] {
        try {
            store_.check_file();
            Database& db = store_.database();
            const std::int64_t now = now_milliseconds();
            beat(db, node_, now);
            reached_ms_ = now;
            std::set<std::int64_t> local;
            for (const Seen& session : seen) {
                local.insert(session.account_id);
                const SessionView view{session.attached, program_in_front(session.launcher)};
                const auto shown = shown_.find(session.account_id);
                if (shown == shown_.end() || !(shown->second == view)) {
                    show_session(db, session.account_id, node_, view);
                    shown_[session.account_id] = view;
                }
            }
            // Forgets students no longer here, so one who returns is written anew even with the
            // same view.
            std::erase_if(shown_, [&](const auto& entry) { return !local.count(entry.first); });
            const auto held = sessions_of(db, node_);
            std::vector<std::pair<std::weak_ptr<StudentSession>, Leaving>> ends;
            for (const Seen& session : seen) {
                // Say account 7 runs here: no row ends it as taken over, an empty word lets it go
                // on, "ended" ends it.
                const auto row = held.find(session.account_id);
                // Gone from the registry: another node took the student while this one
                // seemed dead.
                if (row == held.end())
                    ends.emplace_back(session.session,
                                      leaving_for(std::string(taken_over_message)));
                else if (!row->second.empty())
                    ends.emplace_back(session.session, leaving_for(row->second));
            }
            // Asked to let go of a student whose suite no longer runs here: free at once.
            for (const auto& [id, leaving] : held)
                if (!leaving.empty() && !local.count(id))
                    release_session(db, id, node_);
            boost::asio::post(io_, [alive, ends = std::move(ends)] {
                if (!*alive)
                    return;
                // The session may have gone or begun to end while the database job ran, so both
                // are checked before ending it.
                for (const auto& [weak, leaving] : ends)
                    if (const auto session = weak.lock(); session && !session->ending())
                        session->end(leaving.reason, leaving.cause);
            });
            // Reached only after a whole round without a fault, so the same fault is logged again
            // if it returns.
            database_fault_.clear();
        } catch (const StoreError& error) {
            note_fault(error);
        }
    });
    schedule_tick();
}

}  // namespace zol::server
