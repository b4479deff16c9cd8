#pragma once
// Small timed behaviours a unit description attaches to its unit ("skills" section):
// healing neighbours, or running scripted events now and then. Both pause their owner
// while they work and send it on afterwards.
#include <set>
#include <string>

#include <pugixml.hpp>

#include "core/IntrusivePtr.h"
#include "engine/Ref.h"
#include "scenes/EventBase.h"

class Unit;

class UnitSkill : public bw::Ref {
public:
    ~UnitSkill() override = default;
    virtual void update(float dt, Unit* owner) = 0;
    bool init(const pugi::xml_node&) { return true; }

    // "medic" or "runeventsbytime" read from `element`; null for any other name (logged)
    // and for a skill that cannot be initialised.
    static IntrusivePtr<UnitSkill> create(const std::string& name, const pugi::xml_node& element, Unit* owner);

protected:
    // Sends the owner on.
    static void stop(Unit* owner);
};

// Heals listed units around its owner every `frequence` seconds, holding the owner for
// `duration` seconds after a heal.
class UnitSkillMedic : public UnitSkill {
public:
    bool init(const pugi::xml_node& element);
    void update(float dt, Unit* owner) override;
    void execute(Unit* owner);

private:
    float _radius = 0;
    float _frequence = 0;
    float _health = 0;
    float _duration = 0;
    float _timer = 0;
    float _activeTime = 0;
    int _maxTargets = 0;
    std::string _effectDescription;
    std::set<std::string> _units;
    // The units in reach, kept between heals to spare an allocation each time.
    std::vector<Unit*> _candidates;
};

// Runs its event list on the owner every `frequence` seconds, `count` times (-1: always),
// optionally holding the owner for `stopduration` seconds.
class UnitSkillRunTasksByTime : public UnitSkill {
public:
    bool init(const pugi::xml_node& element);
    void update(float dt, Unit* owner) override;
    void execute(Unit* owner);

private:
    float _timer = 0;
    float _stopTimer = 0;
    float _frequence = 0;
    bool _stopUnit = false;
    float _stopDuration = 0;
    int _count = -1;
    EventsList _events;
};
