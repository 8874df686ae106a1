// Tells when the database file may have changed under the server: a class command beside it
// (a student removed, a password reset), or the file deleted or replaced. Through inotify on
// the data folder, so an idle class costs nothing; a burst of writes is told once.
#pragma once

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <string>

namespace zol::server {

// How long a burst of writes is gathered before it is told.
constexpr auto database_settle_time = std::chrono::milliseconds(100);

class DatabaseWatcher {
  public:
    // `changed` is called on the event loop a moment after the database file `file_name` in
    // `data_folder` (or its journal) was written, deleted or replaced.
    DatabaseWatcher(boost::asio::io_context& io, const std::string& data_folder,
                    std::string file_name, std::function<void()> changed);
    ~DatabaseWatcher();
    DatabaseWatcher(const DatabaseWatcher&) = delete;
    DatabaseWatcher& operator=(const DatabaseWatcher&) = delete;

  private:
    void read();
    void handle(const char* bytes, std::size_t size);

    std::string file_name_;
    std::function<void()> changed_;
    boost::asio::posix::stream_descriptor events_;
    boost::asio::steady_timer settle_;
    bool waiting_ = false;
    std::array<char, 8 * 1024> buffer_{};
};

}  // namespace zol::server
