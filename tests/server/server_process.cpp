#include "tests/server/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "tests/common/scratch_folder.h"

ServerProcess::ServerProcess(const std::filesystem::path& data, const std::string& launcher,
                             const std::filesystem::path& log,
                             const std::vector<std::string>& more_arguments)
    : log_(log) {
    std::vector<std::string> arguments = {ZOL_SERVER,  "--data",      data.string(),
                                          "--listen",  "127.0.0.1:0", "--web",
                                          ZOL_WEB_DIR, "--launcher",  launcher};
    arguments.insert(arguments.end(), more_arguments.begin(), more_arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        const int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        execv(ZOL_SERVER, argv.data());
        _exit(127);
    }
    const std::regex announced("classroom server at http://127\\.0\\.0\\.1:([0-9]+)/");
    for (int i = 0; i < 400 && port_ == 0; ++i) {
        std::smatch found;
        const std::string said = this->log();
        if (std::regex_search(said, found, announced))
            port_ = static_cast<unsigned short>(std::stoi(found[1]));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string ServerProcess::log() const {
    return read_whole_file(log_.string());
}

void ServerProcess::end(int signal) {
    if (pid_ <= 0)
        return;
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
