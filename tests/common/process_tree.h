// Ending everything a test started in a terminal: the process, its children and theirs, even
// those a closed terminal left running on their own.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

// The process and all its descendants now, found through each process's parent in /proc.
inline std::vector<pid_t> process_tree(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (command) state ppid ...: the command may hold blanks and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        pid_t parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2)
            children.emplace(parent, static_cast<pid_t>(std::stol(name)));
    }
    std::vector<pid_t> tree{root};
    for (std::size_t k = 0; k < tree.size(); ++k) {
        const auto [first, last] = children.equal_range(tree[k]);
        for (auto it = first; it != last; ++it)
            tree.push_back(it->second);
    }
    return tree;
}

// Whether the process is there and not yet a zombie waiting for its parent.
inline bool process_running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return false;
    char state = 0;
    return std::sscanf(line.c_str() + line.rfind(')') + 1, " %c", &state) == 1 && state != 'Z' &&
           state != 'X';
}

// Waits up to a second for every process of the list to end; false when some still runs.
inline bool all_ended(const std::vector<pid_t>& pids) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        bool alive = false;
        for (pid_t pid : pids)
            alive = alive || process_running(pid);
        if (!alive)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// After the terminal is gone (`close`): what of the tree is still there after a grace of a
// second is killed, and waited for.
template <typename Close>
void end_process_tree(pid_t root, Close&& close) {
    const std::vector<pid_t> tree = root > 0 ? process_tree(root) : std::vector<pid_t>{};
    close();
    if (all_ended(tree))
        return;
    for (pid_t pid : tree)
        kill(pid, SIGKILL);
    all_ended(tree);
}
