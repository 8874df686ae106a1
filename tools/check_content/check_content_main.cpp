// check_content [FOLDER]: checks the supplied content (default: the current folder) and lists
// every problem; exit status 1 when there is one.
#include <cstdio>

#include "tools/check_content/content_check.h"

namespace zol {}  // namespace zol

using namespace zol;

int main(int argc, char** argv) {
    const auto problems = check_content(argc > 1 ? argv[1] : ".");
    for (const ContentProblem& p : problems)
        std::printf("%s\n", describe(p).c_str());
    if (problems.empty())
        std::printf("check_content: all content is in order\n");
    return problems.empty() ? 0 : 1;
}
