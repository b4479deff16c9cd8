#include "battle/UnitSkill.h"

#include <algorithm>
#include <vector>

#include "battle/Unit.h"
#include "battle/UnitHost.h"
#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "core/Macros.h"
#include "engine/Log.h"
#include "factory/Factory.h"
#include "scenes/BuildReport.h"

namespace {

// Timers below this have not started yet.
constexpr float kStarted = 0.001f;

constexpr const char* kMedic = "medic";
constexpr const char* kRunEvents = "runeventsbytime";

// One event element as the node builder reads it: the tag names the kind, attributes are
// macro-expanded parameters, child elements go to the event itself.
IntrusivePtr<EventBase> readEvent(const pugi::xml_node& element) {
    xmlLoader::ElementScope current(element);
    IntrusivePtr<EventBase> event = Factory::shared().build<EventBase>(element.name());
    if (!event) {
        // As the unit's own event lists do, so that the content checker sees it too.
        xmlLoader::reportProblem("unknown event type [" + std::string(element.name()) + "]");
        return nullptr;
    }
    for (pugi::xml_attribute attribute : element.attributes())
        event->setParam(attribute.name(), xmlLoader::macros::parse(attribute.value()));
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element) event->loadXmlEntity(child.name(), child);
    return event;
}

}  // namespace

IntrusivePtr<UnitSkill> UnitSkill::create(const std::string& name, const pugi::xml_node& element, Unit* owner) {
    const std::string unitName = owner ? owner->getName() : std::string();
    if (name == kMedic) {
        auto skill = make_intrusive<UnitSkillMedic>();
        if (skill->init(element)) return skill;
    } else if (name == kRunEvents) {
        auto skill = make_intrusive<UnitSkillRunTasksByTime>();
        if (skill->init(element)) return skill;
    } else {
        bw::logf("Unit [%s]: unknown skill [%s]", unitName.c_str(), name.c_str());
        return nullptr;
    }
    bw::logf("Unit [%s]: skill [%s] cannot be initialised", unitName.c_str(), name.c_str());
    return nullptr;
}

void UnitSkill::stop(Unit* owner) {
    if (owner) owner->move();
}

// -- medic ------------------------------------------------------------------------------------

bool UnitSkillMedic::init(const pugi::xml_node& element) {
    if (!UnitSkill::init(element)) return false;
    _radius = attrFloat(element, "radius", 0, kMedic);
    _frequence = attrFloat(element, "frequence", 0, kMedic);
    _health = attrFloat(element, "health", 0, kMedic);
    _duration = attrFloat(element, "duration", 0, kMedic);
    _maxTargets = attrInt(element, "maxtargets", 0, kMedic);
    _effectDescription = element.attribute("effect_description").as_string();
    std::vector<std::string> names;
    split(names, element.attribute("units").as_string(), ',');
    _units.insert(names.begin(), names.end());
    return true;
}

void UnitSkillMedic::update(float dt, Unit* owner) {
    _timer += dt;
    if (_timer <= _frequence) return;
    if (_activeTime < kStarted) execute(owner);
    if (_activeTime >= _duration) {
        stop(owner);
        _timer = 0;
        _activeTime = 0;
    } else {
        _activeTime += dt;
    }
}

void UnitSkillMedic::execute(Unit* owner) {
    UnitHost* host = UnitHost::current();
    if (!owner || !host) return;
    // Taken over while healing: a heal's events may set off this skill again.
    std::vector<Unit*> candidates;
    candidates.swap(_candidates);
    candidates.clear();
    host->getTargetsByRadius(candidates, owner->getPosition(), _radius);
    // No limit when max targets is 0 or less: counting down from 0 would otherwise end
    // the scan at the first listed unit that needs no healing.
    const bool limited = _maxTargets > 0;
    int remaining = _maxTargets;
    bool healed = false;
    const IntrusivePtr<Unit> keepOwner(owner);
    for (Unit* candidate : candidates) {
        if (!candidate || !_units.count(candidate->getName())) continue;
        const IntrusivePtr<Unit> patient(candidate);
        const float health = patient->getCurrentHealth();
        const float full = patient->getHealth();
        if (health < full) {
            patient->setCurrentHealth(std::min(health + _health, full));
            host->createEffect(owner, patient.get(), _effectDescription);
            --remaining;
            healed = true;
        }
        if (limited && remaining <= 0) break;
    }
    _candidates.swap(candidates);
    if (!healed) return;
    owner->stop();
    owner->runEvent("on_healing");
}

// -- timed events -----------------------------------------------------------------------------

bool UnitSkillRunTasksByTime::init(const pugi::xml_node& element) {
    if (!UnitSkill::init(element)) return false;
    _frequence = attrFloat(element, "frequence", 0, kRunEvents);
    _stopUnit = attrBool(element, "stopunit", false);
    _stopDuration = attrFloat(element, "stopduration", 0, kRunEvents);
    _count = attrInt(element, "count", -1, kRunEvents);
    for (pugi::xml_node child : element.child("eventlist").children()) {
        if (child.type() != pugi::node_element) continue;
        if (IntrusivePtr<EventBase> event = readEvent(child)) _events.push_back(event);
    }
    return true;
}

void UnitSkillRunTasksByTime::update(float dt, Unit* owner) {
    _timer += dt;
    if (_timer <= _frequence) return;
    if (!_stopUnit) {
        _timer -= _frequence;
        execute(owner);
        stop(owner);
        return;
    }
    if (_stopTimer < kStarted) execute(owner);
    if (_stopTimer >= _stopDuration) {
        stop(owner);
        _timer = 0;
        _stopTimer = 0;
    } else {
        _stopTimer += dt;
    }
}

void UnitSkillRunTasksByTime::execute(Unit* owner) {
    if (!owner || _count == 0) return;
    // A negative count means no limit; it is left as it is rather than counted down
    // towards an overflow.
    if (_count > 0) --_count;
    _events.execute(owner);
    owner->stop();
}
