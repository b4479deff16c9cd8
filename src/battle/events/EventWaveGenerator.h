#pragma once
// "wavegenerator": a unit emits a private wave of creeps onto the level's routes, with
// the wave's own delays, bounties, lanes and health rates. With value "stop" the unit
// halts while it emits and walks on after the last creep. A unit that dies or leaves
// the scene stops emitting at the next frame.
#include <cstdint>
#include <string>

#include "battle/WaveInfo.h"
#include "core/IntrusivePtr.h"
#include "scenes/EventBase.h"

class Unit;

class EventWaveGenerator : public EventBase {
public:
    EventWaveGenerator();
    ~EventWaveGenerator() override;

    void execute(NodeExt* owner) override;
    // "command" ("generate" starts the wave), "value" ("stop" halts the unit meanwhile).
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string&) override { return std::string(); }
    // A "wave" child is read as a level wave is.
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

    // One frame of emission while registered with the scheduler.
    void tick(float dt);

    const WaveInfo& getWave() const { return _wave; }
    const std::string& getCommand() const { return _command; }
    const std::string& getValue() const { return _value; }
    Unit* getUnit() const { return _unit.get(); }
    bool isGenerating() const { return _registered; }

private:
    // Leaves the scheduler and lets go of the unit (which holds this event in its lists).
    void finish();

    WaveInfo _wave;
    std::string _command;
    std::string _value;
    IntrusivePtr<Unit> _unit;
    bool _registered = false;
};
