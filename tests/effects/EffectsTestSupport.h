#pragma once
// A field node with a shooter and a target on it, and the engine's clock to run effects.
#include <gtest/gtest.h>

#include <vector>

#include "battle/Unit.h"
#include "battlescreen/ShootsEffects.h"
#include "engine/Director.h"
#include "engine/Log.h"

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        field = bw::Node::create();
        shooter = unitAt({0, 0});
        shooter->setRadius(100);
        shooter->getEffect().velocityTime = 1.0f;
        target = unitAt({60, 30});
        target->getEffect().fireAccumulator = 5;
        target->getEffect().electroAccumulator = 5;
    }
    void TearDown() override {
        ShootsEffectsClear();
        field->removeAllChildren();
        frames(0.1f);  // lets effects that lost their parent go
    }

    IntrusivePtr<Unit> unitAt(const bw::Vec2& at) {
        IntrusivePtr<Unit> unit = make_intrusive<Unit>();
        unit->setHealth(100);
        unit->setCurrentHealth(100);
        unit->setPosition(at);
        field->addChild(unit.get(), -static_cast<int>(at.y));
        return unit;
    }

    // What the battle layer does with a hit: the effect's nodes go under its field.
    std::vector<IntrusivePtr<bw::Node>> show(const std::string& description, Unit* from = nullptr, Unit* to = nullptr) {
        bw::LogCapture quiet;
        std::vector<IntrusivePtr<bw::Node>> nodes =
            ShootsEffectsCreate(from ? from : shooter.get(), to ? to : target.get(), description);
        for (const IntrusivePtr<bw::Node>& node : nodes) field->addChild(node.get(), node->getLocalZOrder());
        return nodes;
    }

    static void frames(float seconds, float step = 0.05f) {
        bw::Scheduler& clock = bw::Director::instance().getScheduler();
        for (float t = 0; t < seconds - 1e-4f; t += step) clock.update(step);
    }

    IntrusivePtr<bw::Node> field;
    IntrusivePtr<Unit> shooter, target;
};
