// A district under a district's load: N simulated students through a private HAProxy to three
// server nodes sharing a private PostgreSQL database, all on this machine. The students sign in
// within a minute, start the timed test and key every one to two seconds; halfway through the
// answering one node is lost as a machine is (it and every process it started killed at once),
// and its students reconnect as the terminal page does and go on. It prints the sign-in time,
// key to screen, the nodes' memory per session (the programs' apart), PostgreSQL's
// transactions a second and the time it spent in statements, and how long the lost node's
// students waited until they could type again. Not a test: docs/performance.md gives the command
// and the figures.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/database_url.h"
#include "server/secrets.h"
#include "server/store.h"
#include "tests/common/postgres_cluster.h"
#include "tests/common/process_tree.h"
#include "tests/district/district.h"
#include "tests/server_load/load_figures.h"

namespace zol {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int default_students = 1000;
constexpr int default_seconds = 60;
constexpr int district_nodes = 3;
// Every student arrives within this window, evenly spread.
constexpr auto arrival_window = std::chrono::seconds(60);
constexpr int fastest_key_ms = 1000;
constexpr int slowest_key_ms = 2000;
// The terminal page's waits before each new try after a lost connection.
constexpr int retry_ms[] = {1000, 2000, 4000, 8000, 8000, 8000, 8000};
constexpr auto long_wait = std::chrono::seconds(120);

struct Figures {
    std::mutex lock;
    std::vector<double> sign_in_ms;
    std::vector<double> key_ms;
    std::vector<double> back_ms;  // from the node's loss until the student could type again
    std::atomic<int> ready{0};
    std::atomic<int> failed{0};
    std::atomic<int> lost{0};
    std::atomic<int> never_back{0};
    std::atomic<long long> killed_at{0};  // Clock ticks since its epoch; 0 before the kill
};

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The question Test Mode shows, 0 when none is on the screen.
int question_on_screen(const PageSocket& page) {
    const std::string words = page.screen_words();
    const auto at = words.rfind("QUESTION:");
    if (at == std::string::npos || at + 11 > words.size())
        return 0;
    return std::atoi(words.substr(at + 9, 2).c_str());
}

// From the first screen a suite shows (the name entry on first use, else the title) to a
// question of the timed test; the question's number, 0 when a screen did not come.
int to_the_test(PageSocket& page, const std::string& name) {
    const auto deadline = Clock::now() + long_wait;
    while (Clock::now() < deadline && page.open()) {
        if (page.wait_for_screen("Enter Student Name:", std::chrono::seconds(1))) {
            page.keys(std::string(32, '\x7f') + name + "\r");
            break;
        }
        if (page.wait_for_screen("<SPACE BAR> START", std::chrono::seconds(1)))
            break;
    }
    if (!page.wait_for_screen("<SPACE BAR> START", long_wait))
        return 0;
    page.keys(" ");
    if (!page.wait_for_screen("ZOL MATH MENU", long_wait))
        return 0;
    page.keys("b");
    if (!page.wait_for_screen("SPACE BAR", long_wait))
        return 0;
    page.keys(" ");
    if (!page.wait_for_screen("QUESTION:", long_wait))
        return 0;
    return question_on_screen(page);
}

// The page lost its node: it tries again as the terminal page does until a node shows the
// suite. The wait counted runs from the loss of the node to the suite's first screen (its logo),
// from when the student may type again: keys typed then wait for the title.
std::unique_ptr<PageSocket> come_back(const DistrictBrowser& browser, Figures& figures) {
    for (int wait : retry_ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        auto page = std::make_unique<PageSocket>(browser.port, browser.token, browser.origin,
                                                 browser.route);
        if (!page->open() || !page->wait_for_output(std::chrono::seconds(15)))
            continue;
        const auto since =
            Clock::now().time_since_epoch() - Clock::duration(figures.killed_at.load());
        std::lock_guard<std::mutex> hold(figures.lock);
        figures.back_ms.push_back(std::chrono::duration<double, std::milli>(since).count());
        return page;
    }
    return nullptr;
}

void student(int index, unsigned short port, std::string origin, const std::atomic<bool>& answering,
             Figures& figures) {
    DistrictBrowser browser{port, std::move(origin), {}, {}};
    const std::string name = "student" + std::to_string(index);
    const std::string form =
        "name=" + name + "&password=" + form_value("password" + std::to_string(index));
    const auto signing_in = Clock::now();
    Reply reply;
    for (int tries = 0; tries < 1200; ++tries) {
        reply = browser.request("POST", "/login", form);
        if (reply.status != 503 && reply.status != 429 && reply.status != 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (reply.status != 303 || browser.token.empty()) {
        ++figures.failed;
        return;
    }
    const double sign_in = ms_since(signing_in);
    auto page = std::make_unique<PageSocket>(port, browser.token, browser.origin, browser.route);
    int question = page->open() ? to_the_test(*page, "S" + std::to_string(index)) : 0;
    if (question == 0) {
        ++figures.failed;
        return;
    }
    {
        std::lock_guard<std::mutex> hold(figures.lock);
        figures.sign_in_ms.push_back(sign_in);
    }
    ++figures.ready;
    std::mt19937 random(static_cast<unsigned>(index) * 7919u + 1u);
    std::uniform_int_distribution<int> pause_ms(fastest_key_ms, slowest_key_ms);
    std::vector<double> latencies;
    while (answering && question < question_count - 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
        const auto sent = Clock::now();
        page->keys("s");  // skip: the next question comes
        if (page->wait_for_screen(question_words(question + 1), std::chrono::seconds(30))) {
            latencies.push_back(ms_since(sent));
            ++question;
            continue;
        }
        if (page->open()) {
            ++figures.failed;
            break;
        }
        // The node is gone: the key sent into it is not timed.
        ++figures.lost;
        page = come_back(browser, figures);
        question = page ? to_the_test(*page, "S" + std::to_string(index)) : 0;
        if (question == 0) {
            ++figures.never_back;
            break;
        }
    }
    std::lock_guard<std::mutex> hold(figures.lock);
    figures.key_ms.insert(figures.key_ms.end(), latencies.begin(), latencies.end());
}

// The accounts, each with a password of its own, straight into the district's store.
void make_class(const std::string& database_url, const fs::path& students, int count) {
    zol::server::Store store(
        zol::server::open_database(zol::server::parse_database_url(database_url)),
        students.string());
    std::vector<std::string> hashes(static_cast<std::size_t>(count));
    std::vector<std::thread> hashing;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < threads; ++t)
        hashing.emplace_back([&, t] {
            for (std::size_t i = t; i < hashes.size(); i += threads)
                hashes[i] = zol::server::hash_password("password" + std::to_string(i));
        });
    for (auto& thread : hashing)
        thread.join();
    for (int i = 0; i < count; ++i)
        store.add_account("student" + std::to_string(i), hashes[static_cast<std::size_t>(i)],
                          false);
}

// One row of PostgreSQL's counters for the district's database.
struct DatabaseCounters {
    double transactions = 0;
    double active_ms = 0;  // time its connections spent running statements
    double rows_written = 0;
    double rows_read = 0;
    double connections = 0;
};

DatabaseCounters database_counters(const std::string& url) {
    const std::string command =
        "psql -X -At -F ' ' -d '" + url +
        "' -c \"SELECT xact_commit + xact_rollback, active_time, tup_inserted + tup_updated + "
        "tup_deleted, tup_returned + tup_fetched, numbackends FROM pg_stat_database WHERE "
        "datname = current_database()\" 2>/dev/null";
    DatabaseCounters counters;
    if (FILE* out = popen(command.c_str(), "r")) {
        char line[256] = {};
        if (std::fgets(line, sizeof line, out) != nullptr) {
            std::istringstream fields(line);
            fields >> counters.transactions >> counters.active_ms >> counters.rows_written >>
                counters.rows_read >> counters.connections;
        }
        pclose(out);
    }
    return counters;
}

// The suites' own memory: the proportional share (PSS, kB) of every process the live nodes
// started, so pages the programs share are counted once.
long programs_memory(const District& district) {
    long total = 0;
    for (const DistrictNode& node : district.nodes()) {
        if (node.pid() <= 0)
            continue;
        for (pid_t pid : process_tree(node.pid())) {
            if (pid == node.pid())
                continue;
            std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
            for (std::string line; std::getline(rollup, line);)
                if (line.rfind("Pss:", 0) == 0)
                    total += std::stol(line.substr(4));
        }
    }
    return total;
}

long nodes_memory(const District& district) {
    long total = 0;
    for (const DistrictNode& node : district.nodes())
        if (node.pid() > 0)
            total += status_value(node.pid(), "VmRSS");
    return total;
}

// What the nodes' logs say of their sessions, counted by what happened ("started",
// "ended: the server is stopping", ...), so a run that lost more than one node's students says why.
std::map<std::string, int> session_events(const fs::path& folder, const District& district) {
    std::map<std::string, int> events;
    const std::regex event("session of account [0-9]+ (.*)");
    for (const DistrictNode& node : district.nodes()) {
        std::ifstream log(folder / (node.name + ".log"));
        for (std::string line; std::getline(log, line);) {
            std::smatch found;
            if (std::regex_search(line, found, event))
                ++events[node.name + ": " + found[1].str()];
        }
    }
    return events;
}

double load_average() {
    double one = 0;
    if (FILE* in = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(in, "%lf", &one) != 1)
            one = 0;
        std::fclose(in);
    }
    return one;
}

}  // namespace

}  // namespace zol

using namespace zol;

int main(int argc, char** argv) {
    const int students = argc > 1 ? std::atoi(argv[1]) : default_students;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : default_seconds;
    if (!zol::server::secrets_ready())
        return 1;
    if (haproxy_program().empty()) {
        std::fprintf(stderr, "HAProxy is not installed (scripts/setup-machine installs it)\n");
        return 1;
    }
    if (!PostgresCluster::shared().available()) {
        std::fprintf(stderr, "no PostgreSQL cluster: %s\n",
                     PostgresCluster::shared().why_not().c_str());
        return 1;
    }
    ScratchFolder folder;
    const fs::path prefix = folder.path() / "prefix";
    if (!install_build(prefix))
        return 1;
    setenv("ZOL_PRINTER", (folder.path() / "printer.txt").c_str(), 1);
    std::printf("%d students over HAProxy and %d nodes, %d s of answering\n", students,
                district_nodes, seconds);
    PostgresDatabase database;
    make_class(database.url(), folder.path() / "class-students", students);
    fs::create_directories(folder.path() / "district");
    // After the loss of one node the others hold every student.
    const auto per_node = static_cast<std::size_t>(students) + 20;
    District district(folder.path() / "district", prefix,
                      DistrictPlan{district_nodes, per_node, database.url()});
    if (!district.wait_until_up(std::chrono::seconds(30))) {
        std::fprintf(stderr, "the nodes did not come up: %s\n",
                     district.proxy_command("show stat").c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long base_memory = nodes_memory(district);

    Figures figures;
    std::atomic<bool> answering{true};
    std::vector<std::thread> threads;
    const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(arrival_window) /
                     std::max(1, students);
    const auto arriving = Clock::now();
    for (int i = 0; i < students; ++i) {
        threads.emplace_back(student, i, district.port(), district.origin(), std::cref(answering),
                             std::ref(figures));
        std::this_thread::sleep_until(arriving + gap * (i + 1));
    }
    while (figures.ready + figures.failed < students)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const double arrived_s = std::chrono::duration<double>(Clock::now() - arriving).count();
    const long peak_memory = nodes_memory(district);
    const long suites_memory = programs_memory(district);
    const long proxy_memory = status_value(district.proxy_pid(), "VmRSS");
    std::vector<double> loads{load_average()};

    // The busy minute, one node lost halfway.
    const DatabaseCounters before = database_counters(database.url());
    const auto busy_start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds) / 2);
    loads.push_back(load_average());
    const std::string victim = "n2";
    figures.killed_at = Clock::now().time_since_epoch().count();
    district.kill_node(victim);
    std::this_thread::sleep_for(std::chrono::seconds(seconds) - std::chrono::seconds(seconds) / 2);
    loads.push_back(load_average());
    answering = false;
    const double busy_seconds = std::chrono::duration<double>(Clock::now() - busy_start).count();
    const DatabaseCounters after = database_counters(database.url());
    const auto events = session_events(folder.path() / "district", district);
    const std::string proxy_state = district.proxy_command("show stat");
    for (auto& thread : threads)
        thread.join();

    const int sessions = figures.ready.load();
    std::printf("load average (1 min) at the start, halfway, at the end: %.1f %.1f %.1f\n",
                loads[0], loads[1], loads[2]);
    std::printf("sessions in the test: %d of %d (failed: %d), all in after %.0f s\n", sessions,
                students, figures.failed.load(), arrived_s);
    std::printf("sign-in: p50 %.1f ms, p99 %.1f ms\n", percentile(figures.sign_in_ms, 0.5),
                percentile(figures.sign_in_ms, 0.99));
    std::printf("key to screen (%zu keys): p50 %.1f ms, p99 %.1f ms\n", figures.key_ms.size(),
                percentile(figures.key_ms, 0.5), percentile(figures.key_ms, 0.99));
    std::printf("nodes' memory: %ld kB at start, %ld kB with the sessions, %.1f kB per session\n",
                base_memory, peak_memory,
                static_cast<double>(peak_memory - base_memory) / std::max(1, sessions));
    std::printf("the suites' own memory: %.0f kB per session (PSS); HAProxy: %ld kB in all\n",
                static_cast<double>(suites_memory) / std::max(1, sessions), proxy_memory);
    std::printf("PostgreSQL connections: %.0f\n", after.connections);
    std::printf(
        "PostgreSQL while answering: %.0f transactions a second, %.1f %% of the time in "
        "statements (summed over connections), %.0f rows written and %.0f read a second\n",
        (after.transactions - before.transactions) / busy_seconds,
        100.0 * (after.active_ms - before.active_ms) / 1000.0 / busy_seconds,
        (after.rows_written - before.rows_written) / busy_seconds,
        (after.rows_read - before.rows_read) / busy_seconds);
    std::printf(
        "node %s lost: %d students cut off, %d back, %d never; until they could type "
        "again: p50 %.0f ms, p99 %.0f ms, longest %.0f ms\n",
        victim.c_str(), figures.lost.load(), static_cast<int>(figures.back_ms.size()),
        figures.never_back.load(), percentile(figures.back_ms, 0.5),
        percentile(figures.back_ms, 0.99), percentile(figures.back_ms, 1.0));
    for (const auto& [what, count] : events)
        std::printf("  %5d  %s\n", count, what.c_str());
    std::printf("%s", proxy_state.c_str());
    return figures.failed > 0 || figures.never_back > 0 ? 1 : 0;
}
