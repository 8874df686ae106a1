#include "server/score_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "formats/score_file.h"
#include "server/http_text.h"

namespace zol::server {

namespace fs = std::filesystem;

namespace {

// The programs put a new score file in place by renaming it; a plain write closes it.
constexpr std::uint32_t home_events = IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr std::uint32_t folder_events = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;

}  // namespace

ScoreWatcher::ScoreWatcher(boost::asio::io_context& io, std::string students_folder,
                           std::function<void(std::int64_t)> changed, std::function<void()> missed)
    : folder_(std::move(students_folder)),
      changed_(std::move(changed)),
      missed_(std::move(missed)),
      events_(io) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        std::cerr << "zolmath-server: cannot watch the score files (" << std::strerror(errno)
                  << "); the history is brought up to date when the teacher's pages are read\n";
        return;
    }
    events_.assign(fd);
    std::error_code ignored;
    fs::create_directories(folder_, ignored);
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

void ScoreWatcher::watch_home(const std::string& name) {
    const auto id = parse_account_id(name);
    if (!id)
        return;
    const int watch =
        inotify_add_watch(events_.native_handle(), (folder_ + "/" + name).c_str(), home_events);
    if (watch >= 0)
        homes_[watch] = *id;
}

void ScoreWatcher::read() {
    if (!events_.is_open())
        return;
    events_.async_read_some(boost::asio::buffer(buffer_),
                            [this](const boost::system::error_code& error, std::size_t size) {
                                if (error == boost::asio::error::operation_aborted)
                                    return;
                                if (!error)
                                    handle(buffer_.data(), size);
                                read();
                            });
}

void ScoreWatcher::handle(const char* bytes, std::size_t size) {
    for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
        inotify_event event;
        std::memcpy(&event, bytes + at, sizeof event);
        const std::string name = event.len > 0
                                     ? std::string(bytes + at + sizeof event,
                                                   strnlen(bytes + at + sizeof event, event.len))
                                     : std::string();
        at += sizeof event + event.len;
        if (event.mask & IN_Q_OVERFLOW) {
            missed_();
        } else if (event.wd == folder_watch_ && (event.mask & IN_ISDIR)) {
            // A new student's folder: watched from now on, and read once for what came before.
            watch_home(name);
            if (const auto id = parse_account_id(name))
                changed_(*id);
        } else if (event.mask & IN_IGNORED) {
            homes_.erase(event.wd);
        } else if (const auto home = homes_.find(event.wd);
                   home != homes_.end() && name == score_file_name) {
            changed_(home->second);
        }
    }
}

}  // namespace zol::server
