#pragma once
// Small steps every screen between battles takes: finding the running layer stack,
// pushing a layer over it, labels by path, macros that live for one build.
#include <string>
#include <vector>

#include "engine/Node.h"

class SmartScene;

namespace progression {

// The running scene when it has a layer stack, else null.
SmartScene* runningSmartScene();
// Pushes `layer` as a modal layer on the running layer stack; false when there is none.
bool pushModal(bw::Layer* layer);
// Sets the text of the label at `path` below `root`; false when there is no such label.
bool setText(bw::Node* root, const std::string& path, const std::string& text);
// The translation of a language row.
std::string tr(const std::string& id);
void playSound(const std::string& name);

// Macros set for one build and erased when the scope ends.
class MacroScope {
public:
    MacroScope() = default;
    ~MacroScope();
    MacroScope(const MacroScope&) = delete;
    MacroScope& operator=(const MacroScope&) = delete;
    void set(const std::string& name, const std::string& value);

private:
    std::vector<std::string> names;
};

}  // namespace progression
