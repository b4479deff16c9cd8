#pragma once
// A behaviour machine that records its hooks frame by frame, and stand-in targets.
#include <string>
#include <vector>

#include <functional>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "battle/MachineUnit.h"

// Opaque stand-ins for units: the machine only stores and compares target pointers, so
// addresses of plain storage are enough and prove it never looks inside.
inline Unit* fakeUnit(int index) {
    static char storage[8];
    return reinterpret_cast<Unit*>(&storage[index]);
}

struct Hook {
    int frame;
    std::string name;
    float value;
    bool operator==(const Hook&) const = default;
};

class RecordingMachine : public MachineUnit {
public:
    int frame = 0;
    std::vector<Hook> hooks;
    std::vector<int> shotFrames;
    // Target seen when "readyfire" is entered.
    Unit* targetOnReadyfire = nullptr;
    // Called from on_die_finish; used to push follow-up events as a revived unit would.
    std::function<void()> onDieFinishExtra;
    std::function<void()> onWaittargetExtra;
    std::vector<bool> alwaysMoveDuringMoveUpdate;

    RecordingMachine() { init(); }

    // Loads a machine_unit section from text.
    void loadXml(const std::string& xml) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
        load(doc.document_element());
    }
    // Runs frames of `dt` until `frames` frames have passed.
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            update(dt);
        }
    }
    std::string current() const {
        return current_state() ? current_state()->get_string_name() : std::string("<none>");
    }
    int firstFrameOf(const std::string& hook) const {
        for (const Hook& h : hooks)
            if (h.name == hook) return h.frame;
        return -1;
    }
    int countOf(const std::string& hook) const {
        int n = 0;
        for (const Hook& h : hooks) n += h.name == hook;
        return n;
    }

    void on_shoot(unsigned int index) override {
        shotFrames.push_back(frame);
        hooks.push_back({frame, "shoot", static_cast<float>(index)});
    }
    void on_sleep(float d) override { hooks.push_back({frame, "sleep", d}); }
    void on_cocking(float d) override { hooks.push_back({frame, "cocking", d}); }
    void on_relaxation(float d) override { hooks.push_back({frame, "relaxation", d}); }
    void on_readyfire(float d) override {
        targetOnReadyfire = captured_target();
        hooks.push_back({frame, "readyfire", d});
    }
    void on_charging(float d) override { hooks.push_back({frame, "charging", d}); }
    void on_waittarget(float d) override {
        hooks.push_back({frame, "waittarget", d});
        if (onWaittargetExtra) onWaittargetExtra();
    }
    void on_move() override { hooks.push_back({frame, "move", 0}); }
    void on_stop() override { hooks.push_back({frame, "stop", 0}); }
    void on_die() override { hooks.push_back({frame, "die", 0}); }
    void on_die_finish() override {
        hooks.push_back({frame, "die_finish", 0});
        if (onDieFinishExtra) onDieFinishExtra();
    }
    void move_update(float dt) override {
        alwaysMoveDuringMoveUpdate.push_back(getAlwaysMove());
        hooks.push_back({frame, "move_update", dt});
    }
};

// The reference firing cycle of a tower.
inline const char* kReferenceCycle = R"(
  <transitions>
    <sleep seetarget="cocking"/>
    <cocking ready="readyfire"/>
    <readyfire charge="charging"/>
    <readyfire notarget="waittarget"/>
    <charging ready="waittarget"/>
    <waittarget seetarget="readyfire"/>
    <waittarget relax="relaxation"/>
    <relaxation sleep="sleep"/>
  </transitions>)";
