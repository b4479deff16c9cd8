/*
 * Passes problems found while descriptions are applied to the installed sink, each with the file
 * and element it concerns. That place comes from two stacks, one of files and one of elements,
 * which scope objects push when built and pop when destroyed, so scopes have to end in reverse
 * order of their creation. The sink pointer and both stacks are plain statics without a lock, so
 * building and reporting belong on one thread. The file stack also stops cycles and overlong
 * chains, and those refusals are logged even when no sink is installed.
 */
#include "scenes/BuildReport.h"

#include <algorithm>
#include <cstddef>

#include <pugixml.hpp>

#include "core/Macros.h"
#include "engine/Log.h"

namespace xmlLoader {

namespace {

// Not owned: the sink has to outlive the ProblemScope that installed it.
ProblemSink* g_sink = nullptr;

std::vector<pugi::xml_node>& elements() {
    static std::vector<pugi::xml_node> stack;
    return stack;
}

// The files being applied, innermost last. Entries above the top are kept with their
// buffers, so that entering a file whose path fits one costs no allocation.
struct FileStack {
    std::vector<std::string> paths;
    size_t depth = 0;
    bool empty() const { return depth == 0; }
    size_t size() const { return depth; }
    auto begin() const { return paths.begin(); }
    auto end() const { return paths.begin() + static_cast<std::ptrdiff_t>(depth); }
    const std::string& back() const { return paths[depth - 1]; }
    void push_back(const std::string& path) {
        if (depth == paths.size()) paths.emplace_back();
        paths[depth++].assign(path);
    }
    void pop_back() { --depth; }
};

FileStack& files() {
    static FileStack stack;
    return stack;
}

// The loop itself, from the file that closes it, turned to start at its smallest path so
// that the same loop reads the same whichever file it was entered from.
std::string cycleText(const FileStack& stack, const std::string& again) {
    // `again` must be on the stack, or the loop is empty and front() has nothing to return. With
    // a, c, b applied and c entered again, the loop is c, b, turned to b, c, and reads "b -> c ->
    // b".
    std::vector<std::string> loop(std::find(stack.begin(), stack.end(), again), stack.end());
    std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
    std::string text;
    for (const auto& f : loop) text += f + " -> ";
    return text + loop.front();
}

}  // namespace

ProblemScope::ProblemScope(ProblemSink* sink) : _previous(g_sink) { g_sink = sink; }
ProblemScope::~ProblemScope() { g_sink = _previous; }

bool reportingProblems() { return g_sink != nullptr; }

std::string elementPath(const pugi::xml_node& element) {
    std::string path;
    // Climbs from the element to the root, putting each piece in front; the document node above
    // the root is no element and ends the walk.
    for (pugi::xml_node n = element; n && n.type() == pugi::node_element; n = n.parent()) {
        std::string piece = n.name();
        pugi::xml_node parent = n.parent();
        if (parent) {
            // Counts all same-named siblings, since the index is written only if there are
            // several: the second of three "item" elements becomes "item[2]", a lone one stays
            // "item".
            int index = 0, same = 0;
            for (pugi::xml_node s = parent.child(n.name()); s; s = s.next_sibling(n.name())) {
                ++same;
                if (s == n) index = same;
            }
            if (same > 1) {
                piece += '[';
                piece += std::to_string(index);
                piece += ']';
            }
        }
        path = "/" + piece + path;
    }
    return path;
}

void reportProblem(const pugi::xml_node& element, const std::string& message) {
    if (!g_sink) return;
    g_sink->report({currentFile(), element ? elementPath(element) : std::string(), message});
}

void reportProblem(const std::string& message) { reportProblem(currentElement(), message); }

ElementScope::ElementScope(const pugi::xml_node& element) { elements().push_back(element); }
ElementScope::~ElementScope() { elements().pop_back(); }

pugi::xml_node currentElement() { return elements().empty() ? pugi::xml_node() : elements().back(); }

void reportUndefinedMacros(const pugi::xml_node& element, const std::string& text, const std::string& where) {
    if (!g_sink) return;
    for (size_t open = text.find("##"); open != std::string::npos;) {
        size_t close = text.find("##", open + 2);
        if (close == std::string::npos) break;
        std::string name = text.substr(open + 2, close - open - 2);
        // An undefined macro reads as its own name.
        if (macros::get(name) == name) reportProblem(element, "undefined macro [" + name + "] in " + where);
        // Resumes behind the closing marker, so that it is not taken for the opening of the next
        // name.
        open = text.find("##", close + 2);
    }
}

// The reference leads into the file stack, where a later FileScope may move or overwrite the
// string; copy it to keep it longer.
const std::string& currentFile() {
    static const std::string none;
    return files().empty() ? none : files().back();
}

FileScope::FileScope(const std::string& path, const pugi::xml_node& from) : _active(false) {
    auto& stack = files();
    // Paths are compared as text, so two spellings of one file count as two; the depth limit still
    // ends such a chain.
    if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
        const std::string text = cycleText(stack, path);
        bw::logf("xmlLoader: template cycle [%s], not applied again", text.c_str());
        reportProblem(from, "template cycle [" + text + "]");
        return;
    }
    if (stack.size() >= kMaxDepth) {
        bw::logf("xmlLoader: descriptions nested deeper than [%zu] at [%s], not applied", kMaxDepth, path.c_str());
        reportProblem(from, "descriptions nested too deep at [" + path + "]");
        return;
    }
    stack.push_back(path);
    // Set only after the push, so that the destructor of a refused scope does not pop a file
    // entered by another.
    _active = true;
}

FileScope::~FileScope() {
    if (_active) files().pop_back();
}

}  // namespace xmlLoader
