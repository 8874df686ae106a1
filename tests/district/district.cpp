/*
 * Runs server nodes and a private HAProxy as child processes and talks through the proxy as a
 * browser does. The constructor picks the proxy's port, starts the nodes with it, writes the
 * configuration from the nodes' ports and starts the proxy last. Node states come from the proxy's
 * admin socket in the shared folder. A node's name ties the parts together: it is the server name
 * in the configuration, the row looked up in the statistics and the value of the routing cookie.
 */
#include "tests/district/district.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/common/process_tree.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Must match the cookie name in the example configuration, with the equals sign, since the node's
// name is what follows it.
constexpr const char* route_cookie = "zol_node=";
// Connections the private proxy holds at once: a thousand students and their pages.
constexpr int maxconn = 4000;

// Starts `argv` with its standard output on a pipe and its errors appended to `log`; returns
// the process and the pipe's reading end.
std::pair<pid_t, int> spawn(const std::vector<std::string>& argv, const fs::path& log) {
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("no pipe for " + argv.front());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in order. Only output and errors are redirected; the environment
    // is passed on unchanged.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> args;
    for (const std::string& argument : argv)
        args.push_back(const_cast<char*>(argument.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so the message is made from it and not from
    // errno. The program is given by path, as PATH is not searched.
    const int failed =
        posix_spawn(&pid, argv.front().c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this writing end, reading the pipe would not come to an end even after
    // the child is gone.
    close(out[1]);
    if (failed != 0) {
        close(out[0]);
        throw std::runtime_error("cannot start " + argv.front() + ": " + std::strerror(failed));
    }
    return {pid, out[0]};
}

// Keeps copying the pipe into the log until the process closes it.
void drain_into(int fd, const fs::path& log) {
    // The detached thread outlives this call, so it holds its own copies of the descriptor and the
    // path, and closes the descriptor itself. Flushing each piece lets a failure message quote the
    // log at once.
    std::thread([fd, log] {
        std::ofstream out(log, std::ios::app);
        char buffer[512];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            out.write(buffer, n).flush();
        close(fd);
    }).detach();
}

void end_tree(pid_t root, int signal_number) {
    if (root <= 0)
        return;
    // The tree is listed in full before the first signal, because the children of a dead process
    // get another parent and could not be found from the root.
    for (pid_t pid : process_tree(root))
        kill(pid, signal_number);
}

std::string whole_file(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the one line starting (after its indent) with `start`, or throws.
void replace_line(std::vector<std::string>& lines, const std::string& start,
                  const std::string& replacement) {
    for (std::string& line : lines) {
        // A blank line is passed over first: compare throws for a position beyond the end. The
        // indent is not part of the match, so a replacement brings its own.
        if (line.find_first_not_of(' ') != std::string::npos &&
            line.compare(line.find_first_not_of(' '), start.size(), start) == 0) {
            line = replacement;
            return;
        }
    }
    throw std::runtime_error("the HAProxy example has no line '" + start + "'");
}

}  // namespace

std::string haproxy_program() {
    for (const char* candidate :
         {"/usr/sbin/haproxy", "/usr/bin/haproxy", "/usr/local/sbin/haproxy"})
        if (access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

std::string district_haproxy_config(const std::string& example, unsigned short port,
                                    const fs::path& socket,
                                    const std::vector<DistrictNode>& nodes) {
    // The same address the nodes get as --host; it serves both as the proxy's bind address and as
    // the host named in the health check.
    const std::string host = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> lines;
    std::istringstream in(example);
    for (std::string line; std::getline(in, line);) {
        // The servers of the example are left out; this district's go at the end.
        if (line.rfind("    server ", 0) != 0)
            lines.push_back(line);
    }
    replace_line(lines, "log /dev/log", "    log stderr format raw local0 notice");
    // A private proxy runs as whoever runs the test, in no chroot, within this machine's limit
    // of descriptors.
    for (const char* line : {"chroot ", "user ", "group "})
        replace_line(lines, line, "");
    replace_line(lines, "maxconn ", "    maxconn " + std::to_string(maxconn));
    replace_line(lines, "stats socket ",
                 "    stats socket " + socket.string() + " mode 600 level admin");
    replace_line(lines, "bind :80", "    bind " + host);
    bool host_named = false;
    for (std::string& line : lines) {
        const std::string example_host = "maths.district.example";
        // Only a line that sends the health check is changed; the example's host may stand
        // elsewhere too.
        if (const auto at = line.find(example_host);
            at != std::string::npos && line.find("http-check send") != std::string::npos) {
            line.replace(at, example_host.size(), host);
            host_named = true;
        }
    }
    if (!host_named)
        throw std::runtime_error("the HAProxy example's health check names no host");
    std::string config;
    for (const std::string& line : lines)
        config += line + "\n";
    for (const DistrictNode& node : nodes)
        config += "    server " + node.name + " 127.0.0.1:" + std::to_string(node.port()) +
                  " cookie " + node.name + "\n";
    return config;
}

unsigned short free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0, which makes the system choose a free one; getsockname then reads which.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (fd >= 0)
            close(fd);
        throw std::runtime_error("no free loopback port");
    }
    close(fd);
    return ntohs(address.sin_port);
}

District::District(const fs::path& folder, const fs::path& prefix, DistrictPlan plan)
    : folder_(folder), prefix_(prefix), plan_(std::move(plan)) {
    // The nodes are told the proxy's name before it runs, so its port is chosen first.
    port_ = free_port();
    // If the constructor throws, the destructor does not run, so a proxy already started has to be
    // ended here. Its pid is still 0 when a node failed, and end_tree then does nothing.
    try {
        for (int k = 1; k <= plan_.nodes; ++k) {
            DistrictNode& node = nodes_.emplace_back();
            node.name = "n" + std::to_string(k);
            node.data = folder_ / node.name;
            fs::create_directories(node.data);
            node.process = std::make_unique<ServerProcess>(
                node.data, (prefix_ / "bin/zolmath").string(), folder_ / (node.name + ".log"),
                std::vector<std::string>{"--node", node.name, "--database", plan_.database_url,
                                         "--max-sessions", std::to_string(plan_.max_sessions),
                                         "--host", "127.0.0.1:" + std::to_string(port_),
                                         "--allow-origin", origin(), "--trusted-proxy",
                                         "127.0.0.1"});
            if (node.port() == 0)
                throw std::runtime_error("the node " + node.name +
                                         " did not start: " + node.process->log());
        }
        // Needs every node's port for the configuration, so it comes after the loop.
        start_proxy();
    } catch (...) {
        end_tree(proxy_pid_, SIGKILL);
        throw;
    }
}

District::~District() {
    end_tree(proxy_pid_, SIGTERM);
    // Collects the ended proxy so that it does not stay a zombie. The check matters: waitpid with
    // 0 would take another child of the same process group.
    if (proxy_pid_ > 0)
        waitpid(proxy_pid_, nullptr, 0);
    // The nodes end as the service would stop them: their students' programs save.
    for (DistrictNode& node : nodes_)
        node.process->end(SIGTERM);
}

void District::start_proxy() {
    const fs::path config = folder_ / "haproxy.cfg";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // HAProxy reads it.
    std::ofstream(config) << district_haproxy_config(whole_file(ZOL_HAPROXY_EXAMPLE), port_,
                                                     folder_ / "haproxy.sock", nodes_);
    const fs::path log = folder_ / "haproxy.log";
    // With -db HAProxy stays in the foreground, so this pid is the proxy's own.
    const auto [pid, out] = spawn({haproxy_program(), "-db", "-f", config.string()}, log);
    // Kept before anything below can throw, so that the constructor can end the proxy.
    proxy_pid_ = pid;
    drain_into(out, log);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The answer is empty until the admin socket accepts connections. A proxy that exits early, on
    // a bad configuration for instance, ends the wait before the ten seconds are over.
    while (proxy_command("show info").find("Name: HAProxy") == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline || !process_running(proxy_pid_))
            throw std::runtime_error("HAProxy did not start: " + whole_file(log));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

const DistrictNode& District::node(const std::string& name) const {
    for (const DistrictNode& node : nodes_)
        if (node.name == name)
            return node;
    throw std::runtime_error("no node " + name);
}

std::string District::proxy_command(const std::string& command) const {
    const fs::path path = folder_ / "haproxy.sock";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The last byte stays zero from the initialisation and ends the string, so the folder's path
    // must be short enough to fit.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return {};
    }
    const std::string line = command + "\n";
    std::string answer;
    // HAProxy answers one line of commands and closes the connection, so reading to the end gives
    // the whole answer.
    if (write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

std::string District::node_state(const std::string& name) const {
    // "show stat" is CSV with a header line naming the columns.
    std::istringstream stat(proxy_command("show stat"));
    std::string header;
    std::getline(stat, header);
    std::vector<std::string> columns;
    // The header starts with "# ", which is not part of the first column's name.
    std::istringstream names(header.substr(header.find_first_not_of("# ")));
    for (std::string column; std::getline(names, column, ',');)
        columns.push_back(column);
    for (std::string row; std::getline(stat, row);) {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        // The first two columns are the proxy section and the server, so the example's backend
        // must be called nodes. Short rows, such as the empty last one, are passed over.
        if (fields.size() < columns.size() || fields[0] != "nodes" || fields[1] != name)
            continue;
        // The column is found by name, not by place. A state may carry a count: "UP 1/3" gives
        // "UP", and a state without a blank is kept whole.
        for (std::size_t k = 0; k < columns.size(); ++k)
            if (columns[k] == "status")
                return fields[k].substr(0, fields[k].find(' '));
    }
    return {};
}

bool District::wait_until_up(std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool all_up = true;
        // A killed node has no pid and is left out; with no node running the answer is true at
        // once.
        for (const DistrictNode& node : nodes_)
            if (node.pid() > 0 && node_state(node.name) != "UP")
                all_up = false;
        if (all_up)
            return true;
        // Tested after the states, so even a timeout of zero looks once.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void District::kill_node(const std::string& name) {
    for (DistrictNode& node : nodes_) {
        if (node.name != name || node.pid() <= 0)
            continue;
        // Listed before the first kill, while the children can still be traced to the node. The
        // node itself comes first in the list, so it is killed before its children.
        const std::vector<pid_t> tree = process_tree(node.pid());
        for (pid_t pid : tree)
            kill(pid, SIGKILL);
        // Brings the ServerProcess up to date with the loss, as wait_until_up and later calls here
        // go by its pid.
        node.process->end(SIGKILL);
        all_ended(tree);
    }
}

std::string District::class_command(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{(prefix_ / "bin/zolmath-server").string(),
                                  "--data",
                                  nodes_.front().data.string(),
                                  "--database",
                                  plan_.database_url,
                                  "class"};
    // There must be at least one argument, as the error message names the first.
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto [pid, out] = spawn(argv, folder_ / "class-commands.log");
    std::string printed;
    char buffer[512];
    // Read to the end before waiting: a program that prints more than the pipe holds would
    // otherwise block and not exit.
    for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;)
        printed.append(buffer, static_cast<std::size_t>(n));
    close(out);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal counts as failed too. The log quoted is appended to by each
    // class command, so it may also hold errors of earlier ones.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("class " + arguments.front() + " failed: " + printed +
                                 whole_file(folder_ / "class-commands.log"));
    return printed;
}

Reply DistrictBrowser::request(const std::string& method, const std::string& target,
                               const std::string& body) {
    Reply reply = http_request(port, method, target, body, token, origin, "", "", route);
    // An answer that sets no session cookie leaves the present one in use.
    if (!reply.token.empty())
        token = reply.token;
    for (const std::string& set_cookie : reply.set_cookies) {
        // Only the part before the attributes is sent back: "zol_node=n2; path=/" is kept as
        // "zol_node=n2". A new value replaces the old, so the route follows the proxy to another
        // node.
        if (set_cookie.rfind(route_cookie, 0) == 0)
            route = set_cookie.substr(0, set_cookie.find(';'));
    }
    return reply;
}

std::string DistrictBrowser::node() const {
    return route.empty() ? std::string() : route.substr(std::strlen(route_cookie));
}
