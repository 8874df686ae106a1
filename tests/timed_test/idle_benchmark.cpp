// How much processor time the test program uses while a question waits for a key, next to what
// one keystroke costs. The program runs on its terminal backend in a pseudo-terminal of 80 x 25;
// the figures are the children's CPU time from getrusage, with a run that only starts and ends
// taken off.
//
//   test_idle_benchmark [idle seconds (10)] [keystrokes (200)]

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/timed_test/fixture_bank.h"

namespace zol::timed_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder with the shipped help file, a fresh score file, and the shipped banks when they are
// there (fixture banks otherwise).
fs::path make_folder() {
    std::string pattern = (fs::temp_directory_path() / "zol-bench-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    const fs::path data = ZOL_DATA_DIR;
    fs::copy_file(data / "zol_m.hlp", folder / "zol_m.hlp");
    const char* const banks[4] = {"zolm05.dat", "zolm06.dat", "zolm07.dat", "zolm08.dat"};
    for (int b = 1; b <= 4; ++b) {
        if (fs::exists(data / banks[b - 1])) {
            fs::copy_file(data / banks[b - 1], folder / banks[b - 1]);
        } else {
            write_bytes(folder / banks[b - 1], fixture_bank(b, 15, [](int) {
                            return QuestionShape{5, 0, 1, 0};
                        }));
        }
    }
    return folder;
}

void fresh_scores(const fs::path& folder) {
    write_bytes(folder / "sm_zol.dat",
                "Bench\r\n3600\r\n3600\r\n0\r\n99\r\n" + std::string(60, '0'));
}

double children_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class Session {
  public:
    explicit Session(const fs::path& folder) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) {
            std::perror("forkpty");
            std::exit(2);
        }
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0) {
                _exit(126);
            }
            setenv("TERM", "xterm-256color", 1);
            execl(ZL2_M, ZL2_M, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Reads what the program writes (a real terminal would), for the given time.
    void run_for(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        char buffer[4096];
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) {
                return;
            }
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) > 0) {
                const ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0) {
                    return;
                }
                output_ += static_cast<std::size_t>(n);
            }
        }
    }

    void send(std::string_view bytes) {
        if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::perror("write");
        }
    }

    // Esc on the question screen, then waits for the end; the exit status of a normal end.
    int finish() {
        send("\x1b");
        run_for(1.0);
        int status = 0;
        waitpid(pid_, &status, 0);
        close(master_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::size_t output() const { return output_; }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::size_t output_ = 0;
};

struct Measure {
    double cpu = 0;
    std::size_t output = 0;
    int status = 0;
};

// One run: the instructions, the space bar, `idle` seconds on question 1 with `keys` arrow keys
// spread over them, then Esc.
Measure run(const fs::path& folder, double idle, int keys) {
    fresh_scores(folder);
    const double before = children_cpu_seconds();
    Session session(folder);
    session.run_for(1.0);
    session.send(" ");
    session.run_for(0.5);
    for (int k = 0; k < keys; ++k) {
        session.send("\x1b[C");
        session.run_for(idle / keys);
    }
    if (keys == 0) {
        session.run_for(idle);
    }
    Measure m;
    m.status = session.finish();
    m.cpu = children_cpu_seconds() - before;
    m.output = session.output();
    return m;
}

}  // namespace

}  // namespace zol::timed_test

using namespace zol;
using namespace zol::timed_test;

int main(int argc, char** argv) {
    const double idle_seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const int keystrokes = argc > 2 ? std::atoi(argv[2]) : 200;
    const fs::path folder = make_folder();

    const Measure base = run(folder, 0.0, 0);
    const Measure idle = run(folder, idle_seconds, 0);
    const Measure typed = run(folder, idle_seconds, keystrokes);
    fs::remove_all(folder);
    if (base.status != 157 || idle.status != 157 || typed.status != 157) {
        std::fprintf(stderr, "the program did not end normally (%d %d %d)\n", base.status,
                     idle.status, typed.status);
        return 1;
    }

    const double idle_cpu = idle.cpu - base.cpu;
    const double typed_cpu = typed.cpu - idle.cpu;
    std::printf("start and end alone:        %8.2f ms CPU\n", base.cpu * 1e3);
    std::printf("waiting %5.1f s:             %8.2f ms CPU (%zu bytes to the terminal)\n",
                idle_seconds, idle_cpu * 1e3, idle.output - base.output);
    std::printf("per minute of waiting:      %8.2f ms CPU (%.4f %% of one core)\n",
                idle_cpu / idle_seconds * 60e3, idle_cpu / idle_seconds * 100);
    std::printf("per keystroke (%d arrows): %8.3f ms CPU\n", keystrokes,
                typed_cpu / keystrokes * 1e3);
    return 0;
}
