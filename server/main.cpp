// zolmath-server: runs ZOL MATH for a class in the browser, or manages the class's accounts.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio/signal_set.hpp>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "server/class_commands.h"
#include "server/event_log.h"
#include "server/report_command.h"
#include "server/secrets.h"
#include "server/server.h"
#include "server/settings.h"
#include "server/signin_slips.h"

namespace {

using namespace zol::server;

// Reads Linux's link to the running binary, so the defaults can be resolved relative to wherever
// the program is installed; /usr/bin stands in when the link cannot be read.
std::string executable_folder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("/usr/bin") : self.parent_path().string();
}

// Decides whether the warning about unencrypted traffic is printed. The prefix test covers the
// whole 127.x.x.x block, which is all loopback.
bool loopback(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address == "localhost";
}

// The teacher's first password: on a terminal it is shown; anywhere else (a service's journal
// keeps what it prints) it goes to a file only this user can read.
void announce_teacher_password(const std::string& password, const std::string& data_folder) {
    if (isatty(STDOUT_FILENO)) {
        std::cout << "Sign in as \"teacher\" with this one-time password:\n" << password << "\n";
        return;
    }
    const std::string path = data_folder + "/" + teacher_password_file;
    // O_NOFOLLOW makes the open fail when the file's name is a symbolic link, so the password is
    // not written through it to another place. O_CLOEXEC keeps the descriptor from programs the
    // server starts.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    const std::string line = password + "\n";
    // The mode given to open applies only to a newly created file, so fchmod narrows one that
    // already existed, and does so before the password is written. The chain stops at the first
    // failure, and a short write counts as one.
    if (fd < 0 || fchmod(fd, 0600) != 0 ||
        write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::cerr << "zolmath-server: cannot write " << path
                  << "; set a teacher password with 'zolmath-server class teacher-password'\n";
    } else {
        std::cout << "The teacher's one-time password is in " << path
                  << " (readable by this user only).\n";
    }
    // A failed open leaves fd negative with nothing to close; a failed fchmod or write still has
    // to close it.
    if (fd >= 0)
        close(fd);
}

int serve(Settings settings) {
    // Declared before the server and so destroyed after it, because the listener's socket needs
    // its io_context for as long as it exists.
    boost::asio::io_context io;
    Server server(io, settings);
    const std::string teacher_password = ensure_teacher(server.store());
    const std::string scheme = settings.tls() ? "https" : "http";
    const std::string host = settings.address.find(':') != std::string::npos
                                 ? "[" + settings.address + "]"
                                 : settings.address;
    std::cout << "ZOL MATH classroom server at " << scheme << "://" << host << ":" << server.port()
              << "/ (data in " << settings.data_folder << ")\n";
    if (!settings.tls() && !loopback(settings.address))
        std::cout << "Warning: listening beyond this machine without TLS: passwords and work "
                     "cross the network unencrypted. Use --tls-cert and --tls-key.\n";
    if ((settings.address == "0.0.0.0" || settings.address == "::") && settings.host_names.empty())
        std::cout << "Note: pages are served only to browsers that use localhost or a name given "
                     "with --host: add the name or address the students type.\n";
    if (!teacher_password.empty())
        announce_teacher_password(teacher_password, settings.data_folder);
    // Output to a pipe or a file is buffered, and io.run() below blocks for the server's whole
    // life, so without the flush these lines might not appear until it ends.
    std::cout.flush();
    log_event("started: listening on " + host + ":" + std::to_string(server.port()) +
              (settings.tls() ? " with TLS" : " without TLS") + ", data " + settings.data_folder +
              ", database " + server.store().database().where() + ", launcher " +
              settings.launcher + ", grace " + std::to_string(settings.grace.count()) +
              " s, idle timeout " + std::to_string(settings.idle_timeout.count()) + " s, at most " +
              std::to_string(settings.max_sessions) + " sessions");

    // The signal arrives as an ordinary handler inside io.run(), so server.stop() may do work that
    // is forbidden in a raw signal handler. The captured reference stays valid because run()
    // returns before the server is destroyed.
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code& error, int) {
        if (!error)
            server.stop();
    });
    server.start();
    io.run();
    log_event("stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Writing to a connection the other side has closed raises SIGPIPE, which by default kills the
    // process; ignored, it becomes an error on that one write.
    signal(SIGPIPE, SIG_IGN);
    // The database, the password file and the students' folders are for this user alone.
    umask(S_IRWXG | S_IRWXO);
    try {
        Command command = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
        if (command.kind == Command::Kind::help) {
            std::cout << usage_text();
            return 0;
        }
        if (command.kind == Command::Kind::version) {
            std::cout << "zolmath-server (ZOL MATH) " << ZOL_VERSION << "\n";
            return 0;
        }
        // A class command must reach the running server's database, not make a new one.
        const bool data_named = !command.settings.data_folder.empty();
        // This fills in a data folder when none was given, so data_named has to be worked out
        // first; afterwards a default looks the same as a choice.
        resolve_defaults(command.settings, executable_folder());
        // Comes after help and version, which work without cryptography, and before the store is
        // opened or a password made.
        if (!secrets_ready()) {
            std::cerr << "zolmath-server: the cryptography library cannot start\n";
            return 1;
        }
        if (command.kind == Command::Kind::class_command) {
            // Only the default folder has to exist already; one named with --data goes on to
            // open_store either way.
            if (!data_named && !std::filesystem::exists(command.settings.data_folder)) {
                std::cerr << "zolmath-server: there is no data folder at "
                          << command.settings.data_folder
                          << "; name the running server's with --data DIR\n";
                return 1;
            }
            Store store = open_store(command.settings);
            // The empty check must come first, since it guards the index. A report needs the whole
            // settings, the other class commands only the data folder.
            if (!command.class_arguments.empty() && command.class_arguments[0] == "report")
                return run_report_command(store, command.settings, command.class_arguments,
                                          std::cout, std::cerr);
            return run_class_command(store, command.settings.data_folder, command.class_arguments,
                                     std::cout, std::cerr);
        }
        // The server and its io_context are locals of serve(), so they are gone before the fonts
        // are released.
        const int status = serve(std::move(command.settings));
        // The slips' fonts are cairo's and fontconfig's to keep until here.
        release_slip_fonts();
        return status;
    } catch (const std::invalid_argument& error) {
        // std::invalid_argument is itself a std::exception, so it must be caught first. It exits
        // with 2 and a pointer to the help; other exceptions exit with 1.
        std::cerr << "zolmath-server: " << error.what() << "\n"
                  << "Try 'zolmath-server --help' for more information.\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "zolmath-server: " << error.what() << "\n";
        return 1;
    }
}
