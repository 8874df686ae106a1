/*
 * Watches the data folder through inotify and calls changed_ once a burst of writes has had time
 * to settle. read keeps one asynchronous read pending and hands each batch of events to handle,
 * which starts the settle timer; the timer's handler makes the call. waiting_ is true from the
 * first matching event until just before that call.
 */
#include "server/database_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "server/event_log.h"
#include "server/inotify_events.h"

namespace zol::server {
namespace {

// Writes reach the journal (server.sqlite-wal) first; a deletion or a copy put in place
// reaches the file itself.
constexpr std::uint32_t folder_events =
    IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE;

}  // namespace

DatabaseWatcher::DatabaseWatcher(boost::asio::io_context& io, const std::string& data_folder,
                                 std::string file_name, std::function<void()> changed)
    : file_name_(std::move(file_name)), changed_(std::move(changed)), events_(io), settle_(io) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Either call may fail; the object then lives on with no read pending and never calls
    // changed_.
    if (fd < 0 || inotify_add_watch(fd, data_folder.c_str(), folder_events) < 0) {
        log_event(std::string("cannot watch the database for class commands (") +
                  std::strerror(errno) + "); a removed student's page ends at its next sign-in");
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // From here events_ owns the descriptor and closes it.
    events_.assign(fd);
    read();
}

DatabaseWatcher::~DatabaseWatcher() {
    boost::system::error_code ignored;
    events_.close(ignored);
    settle_.cancel();
}

void DatabaseWatcher::read() {
    events_.async_read_some(boost::asio::buffer(buffer_),
                            [this](const boost::system::error_code& error, std::size_t size) {
                                if (error == boost::asio::error::operation_aborted)
                                    return;
                                if (!error)
                                    handle(buffer_.data(), size);
                                read();
                            });
}

void DatabaseWatcher::handle(const char* bytes, std::size_t size) {
    bool ours = false;
    for_each_inotify_event(bytes, size, [&](const inotify_event& event, const std::string& name) {
        // A prefix match, so server.sqlite-wal counts for server.sqlite. After an overflow events
        // were lost, so a change is assumed.
        if ((event.mask & IN_Q_OVERFLOW) || name.rfind(file_name_, 0) == 0)
            ours = true;
    });
    if (!ours || waiting_)
        return;
    waiting_ = true;
    // Later events do not push the timer back: writes at 0, 40 and 90 ms give one call at about
    // 100 ms.
    settle_.expires_after(database_settle_time);
    settle_.async_wait([this](const boost::system::error_code& error) {
        // Cancelled when the watcher goes: it may be gone by the time this runs.
        if (error == boost::asio::error::operation_aborted)
            return;
        waiting_ = false;
        if (!error)
            changed_();
    });
}

}  // namespace zol::server
