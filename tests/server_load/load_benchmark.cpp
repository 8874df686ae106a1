// The classroom server under a class's load: N simulated students on loopback, each signing in,
// starting the timed test on the installed suite and answering at a student's pace (a key every
// few seconds, now and then two at once). It prints the sign-in time, the key-to-screen latency
// (from a key sent until the next question stands on the page's screen), and the server's own
// processor time, memory and wake-ups per session, the programs' apart (they are processes of
// their own). Not a test: docs/performance.md gives the command and the figures.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "formats/score_file.h"
#include "server/secrets.h"
#include "server/server.h"
#include "server/store.h"
#include "tests/common/scratch_folder.h"
#include "tests/server/server_fixture.h"
#include "tests/server_load/load_figures.h"

extern char** environ;

namespace zol {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int default_students = 50;
constexpr int default_seconds = 30;
// Students start this many a second, as a class does when the bell rings.
constexpr int arrivals_per_second = 25;
constexpr double burst_share = 0.2;
constexpr auto burst_gap = std::chrono::milliseconds(80);
constexpr auto idle_window = std::chrono::seconds(5);
constexpr auto settle_time = std::chrono::seconds(6);

struct Figures {
    std::mutex lock;
    std::vector<double> sign_in_ms;
    std::vector<double> key_ms;
    std::atomic<int> ready{0};
    std::atomic<int> failed{0};
};

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct RunningServer {
    pid_t pid = 0;
    unsigned short port = 0;
};

RunningServer start_server(const std::string& server, const fs::path& data, const fs::path& prefix,
                           int students) {
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string max = std::to_string(students + 10);
    const std::string data_arg = data.string();
    const std::string launcher = (prefix / "bin/zolmath").string();
    const std::string web = (prefix / "share/zolmath/web").string();
    const char* argv[] = {server.c_str(),   "--data",         data_arg.c_str(), "--listen",
                          "127.0.0.1:0",    "--max-sessions", max.c_str(),      "--launcher",
                          launcher.c_str(), "--web",          web.c_str(),      nullptr};
    RunningServer running;
    if (posix_spawn(&running.pid, server.c_str(), &actions, nullptr, const_cast<char**>(argv),
                    environ) != 0)
        throw std::runtime_error("cannot start " + server);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string printed;
    char buffer[512];
    while (running.port == 0) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            throw std::runtime_error("the server ended: " + printed);
        printed.append(buffer, static_cast<std::size_t>(n));
        const auto at = printed.find("http://127.0.0.1:");
        if (at != std::string::npos && printed.find('/', at + 17) != std::string::npos)
            running.port = static_cast<unsigned short>(std::stoi(printed.substr(at + 17)));
    }
    // The server writes little more; a thread keeps its pipe drained.
    std::thread([fd = out[0]] {
        char drain[512];
        while (read(fd, drain, sizeof drain) > 0) {
        }
        close(fd);
    }).detach();
    return running;
}

// The accounts with passwords of their own and a score file with the name entered, so each
// student comes to the menu at once.
void make_class(const fs::path& data, int students) {
    zol::server::Store store(zol::server::prepare_data_folder(data.string()));
    std::vector<std::string> hashes(static_cast<std::size_t>(students));
    std::vector<std::thread> hashing;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < threads; ++t)
        hashing.emplace_back([&, t] {
            for (std::size_t i = t; i < hashes.size(); i += threads)
                hashes[i] = zol::server::hash_password("password" + std::to_string(i));
        });
    for (auto& thread : hashing)
        thread.join();
    for (int i = 0; i < students; ++i) {
        const std::string name = "student" + std::to_string(i);
        const auto id = store.add_account(name, hashes[static_cast<std::size_t>(i)], false);
        const fs::path home = zol::server::student_home(data.string(), *id);
        fs::create_directories(home);
        const ScoreRecord fresh = fresh_scores((name + "\n").c_str());
        std::ofstream(home / score_file_name, std::ios::binary) << score_file_bytes(fresh);
    }
}

void student(int index, unsigned short port, const std::atomic<bool>& answering,
             const std::atomic<bool>& idle, Figures& figures) {
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    const std::string form =
        "name=student" + std::to_string(index) + "&password=password" + std::to_string(index);
    const auto signing_in = Clock::now();
    Reply reply;
    for (int tries = 0; tries < 600; ++tries) {
        reply = http_request(port, "POST", "/login", form, "", origin);
        if (reply.status != 503 && reply.status != 429)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (reply.status != 303 || reply.token.empty()) {
        ++figures.failed;
        return;
    }
    const double sign_in = ms_since(signing_in);
    PageSocket page(port, reply.token, origin);
    const auto long_wait = std::chrono::seconds(120);
    bool ok = page.open() && page.wait_for_screen("<SPACE BAR> START", long_wait);
    page.keys(" ");
    ok = ok && page.wait_for_screen("ZOL MATH MENU", long_wait);
    page.keys("b");
    ok = ok && page.wait_for_screen("SPACE BAR begin", long_wait);
    page.keys(" ");
    ok = ok && page.wait_for_screen(question_words(1), long_wait);
    if (!ok) {
        ++figures.failed;
        return;
    }
    {
        std::lock_guard<std::mutex> hold(figures.lock);
        figures.sign_in_ms.push_back(sign_in);
    }
    ++figures.ready;
    std::mt19937 random(static_cast<unsigned>(index) * 7919u + 1u);
    std::uniform_int_distribution<int> pause_ms(2000, 5000);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::vector<double> latencies;
    int question = 1;
    while (answering && question < question_count - 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
        const bool burst = chance(random) < burst_share;
        const auto sent = Clock::now();
        page.keys("s");  // skip: the next question comes
        if (burst) {
            std::this_thread::sleep_for(burst_gap);
            page.keys("s");
        }
        question += burst ? 2 : 1;
        if (!page.wait_for_screen(question_words(question), std::chrono::seconds(30))) {
            ++figures.failed;
            return;
        }
        // Only a lone key is timed: a burst's second key waits behind the first.
        if (!burst)
            latencies.push_back(ms_since(sent));
    }
    {
        std::lock_guard<std::mutex> hold(figures.lock);
        figures.key_ms.insert(figures.key_ms.end(), latencies.begin(), latencies.end());
    }
    // Idle on a question, the clock running, until the idle window is measured.
    while (!idle)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    page.close();
}

}  // namespace

}  // namespace zol

using namespace zol;

int main(int argc, char** argv) {
    const int students = argc > 1 ? std::atoi(argv[1]) : default_students;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : default_seconds;
    if (!zol::server::secrets_ready())
        return 1;
    ScratchFolder folder;
    const fs::path prefix = folder.path() / "prefix";
    const fs::path data = folder.path() / "data";
    if (!install_build(prefix))
        return 1;
    setenv("ZOL_PRINTER", (folder.path() / "printer.txt").c_str(), 1);
    std::printf("%d students, %d s of answering\n", students, seconds);
    make_class(data, students);
    const RunningServer server = start_server(ZOL_SERVER, data, prefix, students);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long base_rss = status_value(server.pid, "VmRSS");

    Figures figures;
    std::atomic<bool> idle{false};
    std::atomic<bool> answering{true};
    std::vector<std::thread> threads;
    for (int i = 0; i < students; ++i) {
        threads.emplace_back(student, i, server.port, std::cref(answering), std::cref(idle),
                             std::ref(figures));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / arrivals_per_second));
    }
    // The busy part: every student in the test, answering.
    while (figures.ready + figures.failed < students)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long busy_ticks = cpu_ticks(server.pid);
    const auto busy_start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    answering = false;
    const double busy_seconds = std::chrono::duration<double>(Clock::now() - busy_start).count();
    const auto busy_used = static_cast<double>(cpu_ticks(server.pid) - busy_ticks);
    const long peak_rss = status_value(server.pid, "VmRSS");
    // Idle: every student on a question with the Test Mode clock running, once the last
    // student's last key (at most a pause and a screen away) is answered.
    std::this_thread::sleep_for(settle_time);
    const long idle_ticks = cpu_ticks(server.pid);
    const long idle_wakes = wake_ups(server.pid);
    std::this_thread::sleep_for(idle_window);
    const auto idle_used = static_cast<double>(cpu_ticks(server.pid) - idle_ticks);
    const long idle_wakes_used = wake_ups(server.pid) - idle_wakes;
    idle = true;
    for (auto& thread : threads)
        thread.join();
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);

    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    const int sessions = figures.ready.load();
    std::printf("sessions in the test: %d (failed: %d)\n", sessions, figures.failed.load());
    std::printf("sign-in: p50 %.1f ms, p99 %.1f ms\n", percentile(figures.sign_in_ms, 0.5),
                percentile(figures.sign_in_ms, 0.99));
    std::printf("key to screen (%zu keys): p50 %.1f ms, p99 %.1f ms\n", figures.key_ms.size(),
                percentile(figures.key_ms, 0.5), percentile(figures.key_ms, 0.99));
    std::printf("server CPU while answering: %.2f %% of a core in all, %.3f %% per session\n",
                100.0 * busy_used / tick / busy_seconds,
                100.0 * busy_used / tick / busy_seconds / std::max(1, sessions));
    std::printf("server CPU while idle: %.3f %% of a core in all\n",
                100.0 * idle_used / tick / std::chrono::duration<double>(idle_window).count());
    std::printf("server wake-ups while idle: %.2f a second per session\n",
                static_cast<double>(idle_wakes_used) /
                    std::chrono::duration<double>(idle_window).count() / std::max(1, sessions));
    std::printf("server memory: %ld kB at start, %ld kB with the sessions, %.0f kB per session\n",
                base_rss, peak_rss,
                static_cast<double>(peak_rss - base_rss) / std::max(1, sessions));
    return figures.failed > 0 ? 1 : 0;
}
