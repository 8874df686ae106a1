// Checks the supplied content of a data folder: the four bank files, the analysis table, the
// figures and the help files, each problem reported with its file, line and question.
#pragma once

#include <string>
#include <vector>

namespace zol {

struct ContentProblem {
    std::string file;
    int line = 0;      // 0 when the problem is not on one line
    int question = 0;  // 0 when it belongs to no question
    std::string message;
};

std::string describe(const ContentProblem& problem);

// Runs every check on the files of `folder` (which must hold all of them).
std::vector<ContentProblem> check_content(const std::string& folder);

}  // namespace zol
