// A district on one machine, for the district test and the load benchmark: server nodes as
// processes of their own (`zolmath-server --node nN`, each its own data folder) sharing one
// database, behind a private HAProxy on loopback whose configuration is the shipped example
// (server/haproxy.cfg) with this machine's ports put in.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

struct DistrictNode {
    std::string name;  // n1, n2, ...
    std::filesystem::path data;
    std::unique_ptr<ServerProcess> process;  // its pid() is -1 once the node is gone
    unsigned short port() const { return process->port(); }
    pid_t pid() const { return process->pid(); }
};

struct DistrictPlan {
    int nodes = 2;
    std::size_t max_sessions = 200;
    std::string database_url;
};

// The HAProxy program, or empty when it is not installed.
std::string haproxy_program();

// The shipped example with the proxy on 127.0.0.1:`port`, its logs on standard error, its admin
// socket at `socket` and `nodes` as the backend's servers. Throws std::runtime_error when the
// example lacks a line it is known by (it changed, and this must follow).
std::string district_haproxy_config(const std::string& example, unsigned short port,
                                    const std::filesystem::path& socket,
                                    const std::vector<DistrictNode>& nodes);

// A free loopback port at the time of asking.
unsigned short free_port();

class District {
  public:
    // Starts the nodes, running the suite installed in `prefix`, and the proxy before them, all
    // with files under `folder`; throws std::runtime_error saying which part failed.
    District(const std::filesystem::path& folder, const std::filesystem::path& prefix,
             DistrictPlan plan);
    ~District();
    District(const District&) = delete;
    District& operator=(const District&) = delete;

    unsigned short port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::vector<DistrictNode>& nodes() const { return nodes_; }
    const DistrictNode& node(const std::string& name) const;
    pid_t proxy_pid() const { return proxy_pid_; }

    // What HAProxy's admin socket answers to one command.
    std::string proxy_command(const std::string& command) const;
    // The proxy's word for the node's state: "UP", "DOWN", "MAINT", ... (first word).
    std::string node_state(const std::string& name) const;
    // Waits until the proxy has every node that still runs UP.
    bool wait_until_up(std::chrono::seconds timeout) const;

    // The node lost as a machine is lost: it and every process it started killed at once, so
    // nothing of it saves or says goodbye.
    void kill_node(const std::string& name);

    // A class command against the district's store, run by the installed server; its output.
    std::string class_command(const std::vector<std::string>& arguments) const;

  private:
    void start_proxy();

    std::filesystem::path folder_;
    std::filesystem::path prefix_;
    DistrictPlan plan_;
    unsigned short port_ = 0;
    std::vector<DistrictNode> nodes_;
    pid_t proxy_pid_ = 0;
};

// A browser's cookies for the district: the sign-in's session cookie and the proxy's own, which
// names the node; every answer may set either.
struct DistrictBrowser {
    unsigned short port = 0;
    std::string origin;
    std::string token;
    std::string route;  // "zol_node=n2"

    Reply request(const std::string& method, const std::string& target,
                  const std::string& body = "");
    // The node the proxy's cookie names ("n2"), empty before it set one.
    std::string node() const;
};
