#include "server/server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "server/control_message.h"
#include "server/database_url.h"
#include "server/secrets.h"

namespace zol::server {
namespace {

namespace fs = std::filesystem;

// Room for every student's page and sign-in beside the sessions themselves.
constexpr std::size_t spare_connections = 64;
constexpr auto stop_poll = std::chrono::milliseconds(100);
constexpr int stop_polls = 150;  // 15 seconds for the programs to save
DatabaseUrl store_location(const Settings& settings) {
    const std::string default_file = prepare_data_folder(settings.data_folder);
    return settings.database.empty() ? DatabaseUrl{Engine::sqlite, default_file}
                                     : parse_database_url(settings.database);
}

std::vector<std::string> passed_environment(const std::optional<Account>& student) {
    std::vector<std::string> passed;
    // Extra time reaches the name entry, which gives it to the student's next fresh score file.
    if (student && student->test_minutes != standard_test_minutes)
        passed.push_back("ZOL_TEST_MINUTES=" + std::to_string(student->test_minutes));
    // A school may send printed reports to a file or device instead of the default printer.
    if (const char* printer = std::getenv("ZOL_PRINTER"))
        passed.push_back(std::string("ZOL_PRINTER=") + printer);
    return passed;
}

}  // namespace

std::string prepare_data_folder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(fs::path(folder) / students_folder, error);
    if (error)
        throw std::runtime_error("cannot make the data folder " + folder + ": " + error.message());
    // Accounts and the students' work are nobody else's business on a shared machine.
    chmod(folder.c_str(), S_IRWXU);
    return (fs::path(folder) / database_file).string();
}

Store open_store(const Settings& settings) {
    return Store(open_database(store_location(settings)),
                 (fs::path(settings.data_folder) / students_folder).string());
}

std::string student_home(const std::string& data_folder, std::int64_t account_id) {
    return (fs::path(data_folder) / students_folder / std::to_string(account_id)).string();
}

void check_launcher(const std::string& launcher) {
    const std::string advice = ": install ZOL MATH beside the server or name it with --launcher";
    if (launcher.empty() || launcher.front() != '/')
        throw std::runtime_error("the launcher '" + launcher + "' is not an absolute path" +
                                 advice);
    if (access(launcher.c_str(), X_OK) != 0)
        throw std::runtime_error("cannot run the launcher " + launcher + " (" +
                                 std::strerror(errno) + ")" + advice);
    std::error_code error;
    if (!fs::is_regular_file(launcher, error))
        throw std::runtime_error("the launcher " + launcher + " is not a program" + advice);
}

std::string ensure_teacher(Store& store) {
    if (store.find_account(std::string(teacher_name)))
        return {};
    const std::string password = one_time_password();
    if (!store.add_account(std::string(teacher_name), hash_password(password), true))
        return {};
    // Students the class commands added before the first start join its first class.
    const std::vector<Account> accounts = store.accounts();
    if (std::any_of(accounts.begin(), accounts.end(),
                    [](const Account& account) { return account.is_student(); }))
        store.first_class();
    return password;
}

Server::Server(boost::asio::io_context& io, Settings settings)
    : io_(io),
      settings_((check_launcher(settings.launcher), std::move(settings))),
      store_(open_store(settings_)),
      web_(settings_.web_folder),
      sessions_(
          io, SessionTimes{settings_.grace, settings_.idle_timeout}, settings_.max_sessions,
          [this](std::int64_t id, std::function<bool()> wanted,
                 std::function<void(std::optional<LaunchPlan>)> ready) {
              district_.prepare(id, std::move(wanted), std::move(ready));
          },
          [this](std::int64_t id) { district_.released(id); }),
      district_(
          io, settings_.node, store_, (fs::path(settings_.data_folder) / students_folder).string(),
          [this](std::function<void()> work) { app_.on_database_worker(std::move(work)); },
          [this](std::int64_t id, const std::optional<Account>& account) {
              LaunchPlan program;
              program.launcher = settings_.launcher;
              program.home = student_home(settings_.data_folder, id);
              std::error_code ignored;
              fs::create_directories(program.home, ignored);
              program.extra_environment = passed_environment(account);
              // The name entry starts with the account's name, so no one types it twice.
              if (account)
                  program.extra_environment.push_back("ZOL_STUDENT_NAME=" + account->name);
              return program;
          },
          database_fault_),
      app_(io, settings_, store_, web_, sessions_, database_fault_),
      listener_(io, settings_, app_, settings_.max_sessions * 2 + spare_connections),
      stop_timer_(io) {
    app_.answer_health_from([this] { return district_.reached_store_recently(); });
    // The names the pages are checked against carry the port really bound.
    settings_.port = port();
    // A class command beside the server (a student removed, a password reset) ends the
    // student's page at once, and a database file deleted or replaced is noticed.
    const DatabaseUrl location = store_location(settings_);
    if (location.engine == Engine::sqlite) {
        const fs::path file = fs::absolute(location.target);
        database_watcher_.emplace(io, file.parent_path().string(), file.filename().string(),
                                  [this] { app_.check_revocations(); });
    }
}

Server::~Server() = default;

unsigned short Server::port() const {
    return listener_.port();
}

void Server::start() {
    store_.remove_expired_tokens(now_seconds());
    // A store other nodes or class commands change without a file to watch here (PostgreSQL,
    // or one this node reaches by another path) is looked at for revoked sign-ins at each beat.
    // Asked rather than told through PostgreSQL's LISTEN/NOTIFY: one small query a second, no
    // second connection to keep and make again after a restart, and every change is seen,
    // made by any node, any command or by hand.
    district_.start(sessions_, [this] { app_.check_revocations(); });
    listener_.start();
}

void Server::stop() {
    if (stopping_)
        return;
    stopping_ = true;
    listener_.stop();
    sessions_.end_all(ended_message, "the server is stopping");
    stop_when_empty(stop_polls);
}

void Server::stop_when_empty(int polls_left) {
    if (sessions_.size() == 0 || polls_left == 0) {
        io_.stop();
        return;
    }
    stop_timer_.expires_after(stop_poll);
    stop_timer_.async_wait(
        [this, polls_left](const boost::system::error_code&) { stop_when_empty(polls_left - 1); });
}

}  // namespace zol::server
