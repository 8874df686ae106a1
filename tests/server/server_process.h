// One zolmath-server process as a school starts it, on a loopback port of its own: a district's
// node, which a test can end as a machine would (SIGKILL: gone at once, nothing saved or told).
#pragma once

#include <sys/types.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

class ServerProcess {
  public:
    // Serves `data` with the installed `launcher`; standard output and error go to `log`.
    ServerProcess(const std::filesystem::path& data, const std::string& launcher,
                  const std::filesystem::path& log,
                  const std::vector<std::string>& more_arguments = {});
    ~ServerProcess() { end(SIGTERM); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // 0 when the server did not say where it listens.
    unsigned short port() const { return port_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string log() const;
    // The process while it runs, -1 once it ended.
    pid_t pid() const { return pid_; }
    // Sends `signal` and waits for the process to end.
    void end(int signal);

  private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
    unsigned short port_ = 0;
};
