#pragma once
// Scope logger: every line is indented by one "| " per open scope.
#include <deque>
#include <string>

#include "core/Singlton.h"

class mlLog : public Singlton<mlLog> {
public:
    mlLog();
    ~mlLog();

    void say(const std::string& message) const;
    void push(const std::string& name);
    void pop();
    size_t depth() const { return _scopes.size(); }

private:
    std::deque<std::string> _scopes;
};
