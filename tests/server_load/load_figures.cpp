/*
 * Runs the build's install through the shell and reduces timings and /proc text to single numbers.
 * The process readers open their files afresh on each call and keep nothing, so a caller measures
 * a span by subtracting two readings. A process whose files cannot be opened reads as 0.
 */
#include "tests/server_load/load_figures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zol {

bool install_build(const std::filesystem::path& prefix) {
    // The second install runs only if the first succeeds, so a zero status means both did.
    const std::string install = std::string(ZOL_CMAKE) + " --install '" + ZOL_BINARY_DIR +
                                "' --prefix '" + prefix.string() + "' >/dev/null && " + ZOL_CMAKE +
                                " --install '" + ZOL_BINARY_DIR + "' --prefix '" + prefix.string() +
                                "' --component server >/dev/null";
    return std::system(install.c_str()) == 0;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest rank: with 50 values, p 0.99 gives 48.51 + 0.5, so index 49, the
    // largest.
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

long cpu_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    if (text.rfind(')') == std::string::npos)
        return 0;
    // The program name in parentheses may itself hold blanks or a ')', so counting starts after
    // the last one, at field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int k = 3; fields >> field; ++k) {
        if (k == 14)
            utime = std::stol(field);
        if (k == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

long status_value(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return 0;
}

long wake_ups(pid_t pid) {
    long total = 0;
    std::error_code error;
    // With the error code, a missing task folder gives an empty walk instead of an exception.
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

std::string question_words(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "QUESTION: %02d", n);
    return text;
}

}  // namespace zol
