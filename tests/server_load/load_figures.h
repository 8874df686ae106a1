// What the load benchmarks share: the build installed as a school has it, percentiles, a
// process's processor time, memory and wake-ups read from /proc, and the question number as the
// screen shows it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zol {

double percentile(std::vector<double> values, double p);

// From /proc/PID/stat: user plus system time in clock ticks.
long cpu_ticks(pid_t pid);

// A line of /proc/PID/status as a number ("VmRSS" in kB).
long status_value(pid_t pid, const std::string& key);

// Context switches of all the process's threads.
long wake_ups(pid_t pid);

// Installs this build, the suite and the server, into `prefix`, as a school's machine has it.
bool install_build(const std::filesystem::path& prefix);

// "QUESTION: 07" as Test Mode writes it.
std::string question_words(int n);

}  // namespace zol
