#include "core/mlLog.h"

#include "engine/Log.h"

mlLog::mlLog() {
    // Touch the log sink now so that it is built before this instance and therefore
    // still exists when the destructor speaks at process exit.
    bw::setLogSink(bw::setLogSink(nullptr));
}

mlLog::~mlLog() { say("log destroyed"); }

void mlLog::say(const std::string& message) const {
    std::string line = ": ";
    for (size_t i = 0; i < _scopes.size(); ++i) line += "| ";
    bw::log(line + message);
}

void mlLog::push(const std::string& name) {
    _scopes.push_back(name);
    say(name + ": pushed");
}

void mlLog::pop() {
    if (_scopes.empty()) {
        say("pop without an open scope ignored");
        return;
    }
    say(_scopes.back() + ": poped");
    _scopes.pop_back();
}
