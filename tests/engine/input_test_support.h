#pragma once
// Shared set-up for the input, menu and layer-key tests: a running scene of design size
// 1024 x 768 shown in an equal frame, and listeners that write what they hear to a log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Node.h"

namespace bw::testing {

class InputTest : public ::testing::Test {
public:
    static Node* addChildNode(Node* parent, int localZ = 0) {
        auto n = Node::create();
        parent->addChild(n.get(), localZ);
        return n.get();
    }

protected:
    void SetUp() override {
        Director& d = Director::instance();
        d.reset();
        dispatcher().clear();
        d.setFrameSize({1024, 768});
        d.setDesignResolutionSize(1024, 768);
        scene = Scene::create();
        d.runWithScene(scene.get());
        d.step(0);
    }

    void TearDown() override {
        Director::instance().reset();
        dispatcher().clear();
    }

    static EventDispatcher& dispatcher() { return Director::instance().getEventDispatcher(); }

    // A plain node added to `parent` (the scene when null).
    Node* addNode(Node* parent = nullptr, int localZ = 0) { return addChildNode(parent ? parent : scene.get(), localZ); }

    // A one-by-one listener that logs "<name> began <id>" and so on; it claims when `claim`.
    IntrusivePtr<EventListenerTouchOneByOne> oneByOne(const std::string& name, bool claim = true,
                                                        bool swallow = false) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch* t, Event*) {
            note(name + " began " + std::to_string(t->getId()));
            return claim;
        };
        l->onTouchMoved = [this, name](Touch* t, Event*) { note(name + " moved " + std::to_string(t->getId())); };
        l->onTouchEnded = [this, name](Touch* t, Event*) { note(name + " ended " + std::to_string(t->getId())); };
        l->onTouchCancelled = [this, name](Touch* t, Event*) {
            note(name + " cancelled " + std::to_string(t->getId()));
        };
        return l;
    }

    // An all-at-once listener that logs "<name> began [1,2]" and so on.
    IntrusivePtr<EventListenerTouchAllAtOnce> allAtOnce(const std::string& name) {
        auto l = EventListenerTouchAllAtOnce::create();
        auto logBatch = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch*>& touches, Event*) {
                std::string ids;
                for (Touch* t : touches) {
                    if (!ids.empty()) ids += ',';
                    ids += std::to_string(t->getId());
                }
                note(name + " " + phase + " [" + ids + "]");
            };
        };
        l->onTouchesBegan = logBatch("began");
        l->onTouchesMoved = logBatch("moved");
        l->onTouchesEnded = logBatch("ended");
        l->onTouchesCancelled = logBatch("cancelled");
        return l;
    }

    void note(const std::string& line) { events.push_back(line); }

    // One finger down and up at the same place.
    void tap(int id, Vec2 at) {
        dispatcher().injectTouchesBegan({{id, at}});
        dispatcher().injectTouchesEnded({{id, at}});
    }

    IntrusivePtr<Scene> scene;
    std::vector<std::string> events;
};

}  // namespace bw::testing
