/*
 * Keeps problems in the order they arrive, with a set beside the list to drop exact repeats, and
 * formats them.
 */
#include "lint/LintReport.h"

namespace lint {

void Report::add(const Problem& problem) {
    if (_seen.insert(problem).second) _problems.push_back(problem);
}

std::string Report::format(const Problem& problem) {
    std::string line = problem.file.empty() ? std::string("(package)") : problem.file;
    if (!problem.path.empty()) line += ": " + problem.path;
    return line + ": " + problem.message;
}

}  // namespace lint
