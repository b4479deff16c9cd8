#pragma once
// Problems met while descriptions are built, for tools that check content. The game
// itself installs no sink: the builder then only writes its log lines.
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace xmlLoader {

struct Problem {
    std::string file;     // description being built ("" when built from memory)
    std::string path;     // element path inside it, "/"-separated, [n] among same-named siblings
    std::string message;  // what is wrong, offending value in square brackets
};

class ProblemSink {
public:
    virtual ~ProblemSink() = default;
    virtual void report(const Problem& problem) = 0;
};

// Installs a sink for the lifetime of the object (restoring the previous one after).
class ProblemScope {
public:
    explicit ProblemScope(ProblemSink* sink);
    ~ProblemScope();
    ProblemScope(const ProblemScope&) = delete;
    ProblemScope& operator=(const ProblemScope&) = delete;

private:
    ProblemSink* _previous;
};

// A sink that keeps everything (tests, tools).
class ProblemList : public ProblemSink {
public:
    void report(const Problem& problem) override { problems.push_back(problem); }
    std::vector<Problem> problems;
};

bool reportingProblems();
// Reports against the file being built now; `element` may be empty.
void reportProblem(const pugi::xml_node& element, const std::string& message);
// The same, against the element whose attributes or sections are being applied now.
void reportProblem(const std::string& message);
// Reports every ##name## in `text` that names no macro (only while a sink is installed).
void reportUndefinedMacros(const pugi::xml_node& element, const std::string& text, const std::string& where);

// The element's path with [n] (1-based) wherever same-named siblings exist.
std::string elementPath(const pugi::xml_node& element);

// Files whose descriptions are being applied, innermost last; guards against chains
// that lead back into a file already being applied.
class FileScope {
public:
    // Refused (active() false, one log line) when `path` is already being applied or the
    // nesting is deeper than kMaxDepth.
    FileScope(const std::string& path, const pugi::xml_node& from);
    ~FileScope();
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;
    bool active() const { return _active; }

    static constexpr size_t kMaxDepth = 32;

private:
    bool _active;
};
const std::string& currentFile();

// The element being applied now, for problems found deep inside a property (actions,
// images) that do not know their element.
class ElementScope {
public:
    explicit ElementScope(const pugi::xml_node& element);
    ~ElementScope();
    ElementScope(const ElementScope&) = delete;
    ElementScope& operator=(const ElementScope&) = delete;
};
pugi::xml_node currentElement();

}  // namespace xmlLoader
