// Tells when a file of a student's folder that the next run needs (a score file, the test used
// last) has been written, through inotify on the students' folders (each named by its account
// id) and their test2/ and test3/ folders, so the server reads a file only when it changed.
#pragma once

#include <array>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace zol::server {

class ScoreWatcher {
  public:
    // `changed` gets the account and the file written, relative to the student's folder
    // ("sm_zol.dat", "test2/sm_zol.dat", ".zolmath-test"); a folder that appeared is told with
    // each of its score files. `missed` is called when the system dropped events, so every
    // file should be read again.
    ScoreWatcher(boost::asio::io_context& io, std::string students_folder,
                 std::function<void(std::int64_t, const std::string&)> changed,
                 std::function<void()> missed);
    ~ScoreWatcher();
    ScoreWatcher(const ScoreWatcher&) = delete;
    ScoreWatcher& operator=(const ScoreWatcher&) = delete;

  private:
    struct Watched {
        std::int64_t account_id = 0;
        bool is_home = false;  // the student's folder, else one test's folder inside it
        std::string path;
        std::string prefix;  // "" for the home, "test2/" for test 2's folder
    };
    static bool is_test_folder(const std::string& name);
    void watch_home(const std::string& name);
    void watch_test(std::int64_t id, const std::string& path);
    void read();
    void handle(const char* bytes, std::size_t size);

    std::string folder_;
    // Tells every kept file of a folder that appeared, which may hold files already.
    void changed_all(std::int64_t id, const std::string& prefix);

    std::function<void(std::int64_t, const std::string&)> changed_;
    std::function<void()> missed_;
    boost::asio::posix::stream_descriptor events_;
    int folder_watch_ = -1;
    std::map<int, Watched> homes_;
    std::array<char, 16 * 1024> buffer_{};
};

}  // namespace zol::server
