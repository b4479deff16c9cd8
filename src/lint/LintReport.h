#pragma once
// What a content check found: one problem per line, "file: element path: what is wrong".
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace lint {

struct Problem {
    std::string file;
    std::string path;  // element path inside the file; may be empty
    std::string message;

    bool operator<(const Problem& o) const {
        return std::tie(file, path, message) < std::tie(o.file, o.path, o.message);
    }
};

class Report {
public:
    // A problem already reported (same file, path and text) is kept once: templates are
    // checked on their own and again through every description that uses them.
    void add(const Problem& problem);
    const std::vector<Problem>& problems() const { return _problems; }
    bool empty() const { return _problems.empty(); }

    static std::string format(const Problem& problem);

private:
    std::vector<Problem> _problems;
    std::set<Problem> _seen;
};

}  // namespace lint
