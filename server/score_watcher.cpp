/*
 * Turns inotify events on the students' folders into calls of changed_ with an account id and a
 * path relative to the student's folder. The constructor sets the watches and arms the first read;
 * from then on read() waits on the io_context, hands each batch to handle() and arms itself again.
 * homes_ ties a watch descriptor to its account and path prefix: watch_home() and watch_test()
 * fill it, and handle() looks events up in it.
 */
#include "server/score_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "server/http_text.h"
#include "server/inotify_events.h"
#include "server/student_files.h"

namespace zol::server {

namespace fs = std::filesystem;

namespace {

// The programs put a new score file in place by renaming it; a plain write closes it. A home
// is also watched for the test2/ and test3/ folders the launcher makes for those tests.
constexpr std::uint32_t home_events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE;
constexpr std::uint32_t folder_events = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;

}  // namespace

ScoreWatcher::ScoreWatcher(boost::asio::io_context& io, std::string students_folder,
                           std::function<void(std::int64_t, const std::string&)> changed,
                           std::function<void()> missed)
    : folder_(std::move(students_folder)),
      changed_(std::move(changed)),
      missed_(std::move(missed)),
      events_(io) {
    // Non-blocking for use with Asio, and closed on exec so programs started later do not inherit
    // it.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        std::cerr << "zolmath-server: cannot watch the score files (" << std::strerror(errno)
                  << "); the history is brought up to date when the teacher's pages are read\n";
        return;
    }
    events_.assign(fd);
    std::error_code ignored;
    fs::create_directories(folder_, ignored);
    // Watched before it is listed, so a folder made in between is not lost. One found both ways
    // does no harm: inotify gives the same descriptor for a folder already watched, and its homes_
    // entry is just written again.
    folder_watch_ = inotify_add_watch(fd, folder_.c_str(), folder_events);
    for (const auto& entry : fs::directory_iterator(folder_, ignored))
        if (entry.is_directory(ignored))
            watch_home(entry.path().filename().string());
    read();
}

ScoreWatcher::~ScoreWatcher() {
    boost::system::error_code ignored;
    events_.close(ignored);
}

bool ScoreWatcher::is_test_folder(const std::string& name) {
    return name == "test2" || name == "test3";
}

void ScoreWatcher::watch_home(const std::string& name) {
    const auto id = parse_account_id(name);
    if (!id)
        return;
    const std::string home = folder_ + "/" + name;
    const int watch = inotify_add_watch(events_.native_handle(), home.c_str(), home_events);
    if (watch >= 0)
        homes_[watch] = {*id, true, home, ""};
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(home, ignored))
        if (entry.is_directory(ignored) && is_test_folder(entry.path().filename().string()))
            watch_test(*id, entry.path().string());
}

void ScoreWatcher::changed_all(std::int64_t id, const std::string& prefix) {
    // An empty prefix matches every kept file, while "test2/" picks the paths that start with
    // those six characters. Whether the file exists is not checked here, so changed_ may be told
    // of one that is not there.
    for (const std::string_view path : kept_files)
        if (std::string_view(path).substr(0, prefix.size()) == prefix)
            changed_(id, std::string(path));
}

void ScoreWatcher::watch_test(std::int64_t id, const std::string& path) {
    const int watch = inotify_add_watch(events_.native_handle(), path.c_str(), home_events);
    if (watch >= 0)
        homes_[watch] = {id, false, path, fs::path(path).filename().string() + "/"};
}

void ScoreWatcher::read() {
    if (!events_.is_open())
        return;
    events_.async_read_some(boost::asio::buffer(buffer_),
                            [this](const boost::system::error_code& error, std::size_t size) {
                                // Closing the descriptor in the destructor ends the pending read
                                // with this error, and the handler may then run after the object
                                // is gone, so it returns before touching a member.
                                if (error == boost::asio::error::operation_aborted)
                                    return;
                                if (!error)
                                    handle(buffer_.data(), size);
                                read();
                            });
}

void ScoreWatcher::handle(const char* bytes, std::size_t size) {
    for_each_inotify_event(bytes, size, [&](const inotify_event& event, const std::string& name) {
        // An overflow event belongs to no watch (its wd is -1), so it is dealt with before the
        // lookups by descriptor.
        if (event.mask & IN_Q_OVERFLOW) {
            missed_();
        } else if (event.wd == folder_watch_ && (event.mask & IN_ISDIR)) {
            // A new student's folder: watched from now on, and read once for what came before.
            watch_home(name);
            if (const auto id = parse_account_id(name))
                changed_all(*id, "");
        } else if (event.mask & IN_IGNORED) {
            // The kernel has dropped this watch, as when the folder is deleted, so its entry goes
            // too.
            homes_.erase(event.wd);
        } else if (const auto home = homes_.find(event.wd); home != homes_.end()) {
            if (home->second.is_home && (event.mask & IN_ISDIR) && is_test_folder(name)) {
                // A test's folder made after the home: watched, and read once for what it holds.
                watch_test(home->second.account_id, home->second.path + "/" + name);
                changed_all(home->second.account_id, name + "/");
            } else if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
                // A create event for a plain file does not get here: the file is told when it is
                // closed or renamed into place. In test 2's folder "test2/" and "sm_zol.dat" make
                // "test2/sm_zol.dat".
                const std::string path = home->second.prefix + name;
                if (is_kept_file(path))
                    changed_(home->second.account_id, path);
            }
        }
    });
}

}  // namespace zol::server
