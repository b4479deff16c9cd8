#pragma once
// Shared pieces of the action tests: a clean action manager per test, a recording action
// and node kinds that actions can drive.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace bw::testing {

inline ActionManager& manager() { return Director::instance().getActionManager(); }

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        manager().removeAllActions();
    }
    void TearDown() override {
        manager().removeAllActions();
        Director::instance().reset();
    }
    // A parentless node that counts as running, so its actions are stepped.
    static IntrusivePtr<Node> runningNode() {
        auto n = Node::create();
        n->onEnter();
        return n;
    }
};

// An interval action that writes what happens to it ("start", "update 0.5", "stop").
class Probe : public ActionInterval {
public:
    Probe(std::string name, float seconds, std::vector<std::string>* journal)
        : ActionInterval(seconds), _name(std::move(name)), _journal(journal) {}
    static IntrusivePtr<Probe> create(std::string name, float seconds, std::vector<std::string>* journal) {
        return make_intrusive<Probe>(std::move(name), seconds, journal);
    }
    IntrusivePtr<Action> clone() const override { return make_intrusive<Probe>(_name, _duration, _journal); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _journal->push_back(_name + " start");
    }
    void update(float t) override {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(t));
        _journal->push_back(_name + " update " + buf);
    }
    void stop() override {
        _journal->push_back(_name + " stop");
        ActionInterval::stop();
    }

private:
    std::string _name;
    std::vector<std::string>* _journal;
};

// Appends `word` to the journal when run.
inline IntrusivePtr<CallFunc> note(std::vector<std::string>& journal, std::string word) {
    return CallFunc::create([&journal, word] { journal.push_back(word); });
}

// A sprite with a percentage, so one node kind serves every action.
class Gauge : public Sprite, public PercentageTarget {
public:
    void setPercentage(float p) override { _percent = p; }
    float getPercentage() const override { return _percent; }

private:
    float _percent = 0;
};

// Reports its own destruction.
class Watched : public Node {
public:
    explicit Watched(bool* destroyed) : _destroyed(destroyed) {}
    ~Watched() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

}  // namespace bw::testing
