// The server's settings: built-in defaults, then a config file, then the command line.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zol::server {

struct Settings {
    std::string address = "127.0.0.1";
    unsigned short port = 8080;
    // Empty: ${XDG_DATA_HOME:-~/.local/share}/zolmath-server, filled in by resolve_defaults.
    std::string data_folder;
    // The store: empty for the SQLite file in the data folder, else `sqlite:PATH` or a
    // PostgreSQL URI without a password (server/database_url.h), which a district's nodes share.
    std::string database;
    std::string tls_certificate;
    std::string tls_key;
    // How long a session waits for its student after the connection is lost.
    std::chrono::seconds grace{600};
    // A session nobody typed into for this long is hung up.
    std::chrono::seconds idle_timeout{3600};
    std::size_t max_sessions = 200;
    // This node's name in the district's registry; empty: the host name.
    std::string node;
    // The installed launcher and web files; empty: found beside the server executable.
    std::string launcher;
    std::string web_folder;
    // Origins besides the server's own that may open pages and sessions (a proxy in front).
    std::vector<std::string> extra_origins;
    // Names (host or host:port) the server answers to besides its address and loopback.
    std::vector<std::string> host_names;
    // Proxies in front (HAProxy) whose X-Forwarded-For names the browser's address; canonical.
    std::vector<std::string> trusted_proxies;

    bool tls() const { return !tls_certificate.empty(); }
};

// What the command line asks for.
struct Command {
    enum class Kind { serve, class_command, help, version } kind = Kind::serve;
    Settings settings;
    // For class commands: the verb ("add", "list", ...) and its argument.
    std::vector<std::string> class_arguments;
};

// Parses the command line (argv[0] excluded), reading the config file it names, if any, before
// the other options take effect. Throws std::invalid_argument with a message for the user.
Command parse_command_line(const std::vector<std::string>& arguments);

// Applies one "key = value" config file; throws std::invalid_argument naming the line.
void read_config_file(const std::string& path, Settings& settings);

// Fills in what is left empty: the data folder from the environment, the launcher and web
// folder from where the server executable lies (`executable_folder`).
void resolve_defaults(Settings& settings, const std::string& executable_folder);

std::string usage_text();

}  // namespace zol::server
