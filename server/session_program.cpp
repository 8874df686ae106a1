#include "server/session_program.h"

#include <fstream>
#include <map>
#include <sstream>

namespace zol::server {
namespace {

// The suite's processes nest only a few deep (launcher, menu, program): a bound for a loop.
constexpr int deepest_nesting = 8;

std::string first_line(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The first child of a process, or 0.
pid_t first_child(pid_t pid) {
    const std::string text =
        first_line("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::istringstream in(text);
    pid_t child = 0;
    in >> child;
    return child;
}

}  // namespace

std::string program_words(const std::string& executable) {
    static const std::map<std::string, std::string> words = {
        {"menu", "Menu"},
        {"intro", "Introduction"},
        {"zl2_m", "Test Mode"},
        {"zl2_mx", "Explanation Mode"},
        {"zl2_mt", "Tutorial Mode"},
        {"zol_ms", "Score & Analysis"},
        {"zm_set", "Enter Name"},
    };
    // The menu starts the others by the DOS names of their links ("zl2_m.exe").
    std::string name = executable;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    const auto found = words.find(name);
    return found == words.end() ? executable : found->second;
}

std::string program_in_front(pid_t launcher) {
    if (launcher <= 0 || first_line("/proc/" + std::to_string(launcher) + "/comm").empty())
        return {};
    pid_t front = launcher;
    for (int depth = 0; depth < deepest_nesting; ++depth) {
        const pid_t child = first_child(front);
        if (child == 0)
            break;
        front = child;
    }
    if (front == launcher)
        return "Starting";
    return program_words(first_line("/proc/" + std::to_string(front) + "/comm"));
}

}  // namespace zol::server
