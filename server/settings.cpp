/*
 * Turns the command line and an optional config file into a Settings value. Both sources go
 * through apply, which finds a setter by name in one table, so a value meets the same checks
 * whichever way it came. parse_command_line walks the arguments twice, first for config files and
 * then for the options, and ends with the checks that span several settings. resolve_defaults is a
 * separate step for afterwards: it fills only the fields still empty. Bad input is reported by
 * throwing std::invalid_argument.
 */
#include "server/settings.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>

#include "server/database_url.h"
#include "server/forwarded.h"
#include "server/origin.h"

namespace zol::server {
namespace {

constexpr std::size_t most_sessions = 10000;
// A week, 604800 seconds: the upper bound for both grace and idle-timeout.
constexpr long longest_duration_seconds = 7L * 24 * 3600;

// Strips blanks at both ends and keeps those inside. The carriage return counts as a blank because
// std::getline removes only the newline, so a file with CRLF line ends would otherwise leave one
// on each value. For "  a b " first is 2 and last is 4, which gives the three characters "a b".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    // Empty or all-blank text has no first character to keep, and npos must not reach the substr
    // below.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Accepts a value only if the whole of it is a number in the range, both ends included.
// std::from_chars skips no blanks and takes no plus sign, an empty or overflowing value sets the
// error, and the comparison of end refuses trailing text: "10s" stops after two of three
// characters.
long parse_number(const std::string& key, const std::string& value, long low, long high) {
    long number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < low || number > high)
        throw std::invalid_argument(key + " must be a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high) + ", not '" + value + "'");
    return number;
}

void set_listen(Settings& settings, const std::string& value) {
    // The last colon splits the value, since an IPv6 address has colons of its own: "[::1]:8080"
    // gives "[::1]" and "8080", and the brackets are then taken off to leave "::1". A colon in
    // first place means there is no address, which is refused.
    const auto colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0)
        throw std::invalid_argument("listen takes ADDRESS:PORT, not '" + value + "'");
    std::string address = value.substr(0, colon);
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    settings.address = address;
    // The range given to parse_number is that of a 16-bit port, so the cast loses nothing. Port 0
    // is allowed.
    settings.port =
        static_cast<unsigned short>(parse_number("the port", value.substr(colon + 1), 0, 65535));
}

// A node's name goes into the store, the log and the teacher's pages: plain ASCII, as a host
// name is.
constexpr std::size_t longest_node_name = 64;

bool node_name_well_formed(const std::string& name) {
    if (name.empty() || name.size() > longest_node_name)
        return false;
    // The cast to unsigned char is needed because std::isalnum is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

using Setter = std::function<void(Settings&, const std::string&)>;

// Keys are the option names without their dashes. The table is built on the first call and shared
// after that. Most setters overwrite, so the last value wins; allow-origin, host and trusted-proxy
// append, so entries from the command line join those of the config file instead of replacing
// them. "config" has no entry, so a config file cannot name another one. A new setting needs an
// entry here and a line in usage_text.
const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table = {
        {"listen", set_listen},
        {"data", [](Settings& s, const std::string& v) { s.data_folder = v; }},
        {"database",
         [](Settings& s, const std::string& v) {
             // Only the parsing matters here, as the result is dropped and the setting keeps the
             // text as given. If it throws, the earlier value stays.
             parse_database_url(v);
             s.database = v;
         }},
        {"tls-cert", [](Settings& s, const std::string& v) { s.tls_certificate = v; }},
        {"tls-key", [](Settings& s, const std::string& v) { s.tls_key = v; }},
        {"grace",
         [](Settings& s, const std::string& v) {
             // Zero is accepted here, while idle-timeout starts at 1.
             s.grace = std::chrono::seconds(parse_number("grace", v, 0, longest_duration_seconds));
         }},
        {"idle-timeout",
         [](Settings& s, const std::string& v) {
             s.idle_timeout =
                 std::chrono::seconds(parse_number("idle-timeout", v, 1, longest_duration_seconds));
         }},
        {"max-sessions",
         [](Settings& s, const std::string& v) {
             // With a lower bound of 1 no negative number reaches the cast to an unsigned type.
             s.max_sessions =
                 static_cast<std::size_t>(parse_number("max-sessions", v, 1, most_sessions));
         }},
        {"node",
         [](Settings& s, const std::string& v) {
             if (!node_name_well_formed(v))
                 throw std::invalid_argument(
                     "node takes a name of 1 to 64 letters, digits, dots, dashes or "
                     "underscores, not '" +
                     v + "'");
             s.node = v;
         }},
        {"launcher", [](Settings& s, const std::string& v) { s.launcher = v; }},
        {"web", [](Settings& s, const std::string& v) { s.web_folder = v; }},
        {"allow-origin", [](Settings& s, const std::string& v) { s.extra_origins.push_back(v); }},
        {"host",
         [](Settings& s, const std::string& v) {
             if (!host_name_well_formed(v))
                 throw std::invalid_argument("host takes NAME or NAME:PORT, not '" + v + "'");
             s.host_names.push_back(v);
         }},
        {"trusted-proxy",
         [](Settings& s, const std::string& v) {
             const auto address = canonical_address(v);
             if (!address)
                 throw std::invalid_argument("trusted-proxy takes an IP address, not '" + v + "'");
             // The canonical form is stored, not the text as typed, so different spellings of one
             // address can be compared as strings.
             s.trusted_proxies.push_back(*address);
         }},
    };
    return table;
}

// The errors thrown from here name the setting or its value but not where it stood;
// read_config_file adds the file and line for its own.
void apply(Settings& settings, const std::string& key, const std::string& value) {
    const auto found = setters().find(key);
    if (found == setters().end())
        throw std::invalid_argument("unknown setting '" + key + "'");
    found->second(settings, value);
}

// Runs once both sources are in, because a pair may be split between them: the certificate in the
// config file and the key on the command line is fine.
void check(const Settings& settings) {
    // The two differ in emptiness only when exactly one is set; both or neither passes.
    if (settings.tls_certificate.empty() != settings.tls_key.empty())
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    // An empty path passes because resolve_defaults fills it in later.
    for (const std::string* path : {&settings.launcher, &settings.web_folder}) {
        if (!path->empty() && path->front() != '/')
            throw std::invalid_argument("the launcher and web folder must be absolute paths");
    }
}

}  // namespace

// Lines take effect one by one as they are read, so when a line throws, the settings before it
// have already been changed.
void read_config_file(const std::string& path, Settings& settings) {
    std::ifstream file(path);
    if (!file)
        throw std::invalid_argument("cannot read the config file " + path);
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        // A '#' starts a comment only as the first character of the trimmed line; further on it is
        // part of the value.
        const std::string content = trimmed(line);
        if (content.empty() || content.front() == '#')
            continue;
        // The first equals sign splits the line, so a value may hold more of them: "data =
        // /srv/a=b" sets data to "/srv/a=b".
        const auto equals = content.find('=');
        if (equals == std::string::npos)
            throw std::invalid_argument(path + ":" + std::to_string(number) +
                                        ": expected 'setting = value'");
        try {
            apply(settings, trimmed(content.substr(0, equals)),
                  trimmed(content.substr(equals + 1)));
        } catch (const std::invalid_argument& error) {
            // Puts the place before the setter's message, as in "server.conf:3: unknown setting
            // 'prot'".
            throw std::invalid_argument(path + ":" + std::to_string(number) + ": " + error.what());
        }
    }
}

Command parse_command_line(const std::vector<std::string>& arguments) {
    Command command;
    // The config file is read first wherever it stands, so the command line wins over it.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Since this pass comes first, a config file that cannot be read or holds a bad line
        // throws even if --help follows. Several --config options are read in the order they
        // stand.
        if (arguments[i] == "--config") {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument("--config needs a file");
            read_config_file(arguments[i + 1], command.settings);
        } else if (arguments[i] == "class" || arguments[i] == "teacher") {
            // What follows this word belongs to the class command, so a --config there is not the
            // server's.
            break;
        }
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Returns at once, without the final check, so help can be shown even when the options
        // before it do not fit together.
        if (argument == "--help" || argument == "-h") {
            command.kind = Command::Kind::help;
            return command;
        }
        if (argument == "--version") {
            command.kind = Command::Kind::version;
            return command;
        }
        if (argument == "class" || argument == "teacher") {
            command.kind = Command::Kind::class_command;
            // The teacher commands go with the class commands, under their own first word.
            const long first = static_cast<long>(i) + (argument == "teacher" ? 0 : 1);
            // "class add Ann" gives {"add", "Ann"}, while "teacher add Ann" keeps its first word
            // and gives {"teacher", "add", "Ann"}. The rest is passed on unexamined, options
            // included, and the loop ends so that none of it is taken for a setting.
            command.class_arguments.assign(arguments.begin() + first, arguments.end());
            break;
        }
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        if (argument.rfind("--", 0) != 0)
            throw std::invalid_argument("unexpected argument '" + argument + "'");
        const std::string key = argument.substr(2);
        if (i + 1 >= arguments.size())
            throw std::invalid_argument(argument + " needs a value");
        // Steps over the value as well, so it is never read as an option, even when it begins with
        // dashes.
        const std::string& value = arguments[++i];
        // The first pass has already read the file, but its name still had to be skipped as a
        // value. Passing the key to apply would fail as an unknown setting.
        if (key != "config")
            apply(command.settings, key, value);
    }
    check(command.settings);
    return command;
}

// Fields that already have a value are left alone, so this must run after parsing. It only builds
// the paths and creates no folder.
void resolve_defaults(Settings& settings, const std::string& executable_folder) {
    if (settings.data_folder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        std::string base;
        // A relative XDG_DATA_HOME is ignored and HOME is tried instead. HOME must be absolute
        // too, or the data folder would depend on where the server was started.
        if (xdg != nullptr && xdg[0] == '/') {
            base = xdg;
        } else {
            const char* home = std::getenv("HOME");
            if (home == nullptr || home[0] != '/')
                throw std::invalid_argument("HOME is not set: name a data folder with --data");
            base = std::string(home) + "/.local/share";
        }
        settings.data_folder = base + "/zolmath-server";
    }
    if (settings.launcher.empty())
        settings.launcher = executable_folder + "/zolmath";
    if (settings.node.empty()) {
        // The zeroed array and the byte held back keep the string terminated even when gethostname
        // cuts a long name short.
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        // A host name that breaks the rules for a node, such as one over 64 characters, gives way
        // to the fixed name instead of stopping the server.
        settings.node = node_name_well_formed(host) ? host : "zolmath-server";
    }
    if (settings.web_folder.empty())
        settings.web_folder = executable_folder + "/../share/zolmath/web";
}

// The defaults and limits in this text are written by hand. The address, port, grace, idle timeout
// and session count repeat the initial values in Settings and must be changed along with them.
std::string usage_text() {
    return R"(Usage: zolmath-server [OPTION...]
       zolmath-server [--data DIR] [--database URL] class add NAME | list | remove NAME |
                      reset-password NAME | teacher-password |
                      report [--test N] [--questions] [--csv] |
                      new CLASS [--teacher NAME] |
                      add NAME --class CLASS | move NAME --class CLASS | time NAME MINUTES
       zolmath-server [--data DIR] [--database URL] teacher add NAME | remove NAME

Runs ZOL MATH for a class: each student signs in with a browser and gets the suite in a
terminal page; the teacher manages the accounts with the class commands.

Options (each also a "setting = value" line of the config file, without the dashes):
  --listen ADDR:PORT     where to listen (default 127.0.0.1:8080; port 0: any free one)
  --data DIR             accounts, sessions and the students' folders
                         (default ${XDG_DATA_HOME:-~/.local/share}/zolmath-server)
  --database URL         the accounts, classes and history: sqlite:PATH, or a PostgreSQL
                         URI (postgresql://USER@HOST:PORT/DB) that several servers share;
                         its password goes in ~/.pgpass or PGPASSFILE, never in the URI
                         (default: server.sqlite in the data folder)
  --config FILE          read settings from FILE first
  --tls-cert FILE        serve HTTPS with this certificate chain (PEM) ...
  --tls-key FILE         ... and this private key (PEM)
  --grace SECONDS        keep a lost session this long for its student (default 600)
  --idle-timeout SECONDS hang up a session nobody typed into for this long (default 3600)
  --max-sessions N       at most N students at once (default 200)
  --host NAME[:PORT]     a name students' browsers reach the server by, besides the listen
                         address and localhost (without a port: the listen port); repeatable
  --allow-origin ORIGIN  also accept pages served as ORIGIN (a proxy in front); repeatable
  --trusted-proxy ADDR   a proxy in front whose X-Forwarded-For names the student's address
                         (the sign-in throttle counts that address); repeatable
  --node NAME            this node's name among a district's nodes sharing one store
                         (default: the host name)
  --launcher PATH        the zolmath launcher to run (default: beside this program)
  --web DIR              the web files (default: share/zolmath/web of this installation)
  --help, --version

Class commands print a new one-time password alone on their last line; the first sign-in
with it asks for a new password. "class report" prints the class's results by topic and
group as Score & Analysis counts them; with --csv, as CSV for a spreadsheet; with
--test 2 or 3, those of that practice test (test 1 unless told).
)";
}

}  // namespace zol::server
