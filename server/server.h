// The running server: the database, the web files, the sessions, the answers and the listener,
// on one io_context.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <optional>
#include <string>

#include "server/app.h"
#include "server/database_watcher.h"
#include "server/district_node.h"
#include "server/listener.h"
#include "server/session_registry.h"
#include "server/settings.h"
#include "server/store.h"
#include "server/web_files.h"

namespace zol::server {

// The database file and the students' folders inside the data folder.
inline constexpr const char* database_file = "server.sqlite";

// Makes the data folder (private to this user) and returns the database file's path.
std::string prepare_data_folder(const std::string& folder);

// The store the settings name (`database`, else the SQLite file of the data folder), with the
// data folder made first; throws StoreError when it cannot be opened.
Store open_store(const Settings& settings);

// A student's own folder, named by account id so no name ever becomes a path.
std::string student_home(const std::string& data_folder, std::int64_t account_id);

class Server {
  public:
    // Opens the data folder and database, checks the launcher, loads the web files and binds
    // the address; throws std::runtime_error with a message for the user when any of that fails.
    Server(boost::asio::io_context& io, Settings settings);
    ~Server();

    // Starts accepting; the caller runs the io_context.
    void start();
    // Hangs up every session (the programs save) and stops once they have ended.
    void stop();
    // The port bound (useful when the settings asked for port 0).
    unsigned short port() const;
    Store& store() { return store_; }
    SessionRegistry& sessions() { return sessions_; }

  private:
    void stop_when_empty(int polls_left);

    boost::asio::io_context& io_;
    Settings settings_;
    Store store_;
    // What the database last failed with, for the requests and the node's beat alike.
    LastingFault database_fault_;
    WebFiles web_;
    SessionRegistry sessions_;
    // Before the answers: its work on the database worker is done before the worker goes.
    DistrictNode district_;
    App app_;
    Listener listener_;
    // A SQLite file is watched where it is; PostgreSQL shows no file here.
    std::optional<DatabaseWatcher> database_watcher_;
    boost::asio::steady_timer stop_timer_;
    bool stopping_ = false;
};

// Throws std::runtime_error saying what is wrong when `launcher` cannot be run: found at the
// first sign-in, it would fail every student.
void check_launcher(const std::string& launcher);

// Makes the teacher's account with a one-time password when there is none; the password is
// returned, else empty.
std::string ensure_teacher(Store& store);

}  // namespace zol::server
