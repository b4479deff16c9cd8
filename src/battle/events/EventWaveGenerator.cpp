#include "battle/events/EventWaveGenerator.h"

#include "battle/Unit.h"
#include "battle/WaveGenerator.h"
#include "battle/events/BoardEventHost.h"
#include "engine/Director.h"

namespace {

constexpr const char* kGenerate = "generate";
constexpr const char* kStop = "stop";

bw::Scheduler& scheduler() { return bw::Director::instance().getScheduler(); }

}  // namespace

EventWaveGenerator::EventWaveGenerator() {
    _wave.type = UnitLayer::any;
    _wave.index = -1;
}

EventWaveGenerator::~EventWaveGenerator() {
    if (_registered) scheduler().unscheduleUpdate(id());
}

void EventWaveGenerator::setParam(const std::string& name, const std::string& value) {
    if (name == "command") {
        _command = value;
    } else if (name == "value") {
        _value = value;
    } else {
        EventBase::setParam(name, value);
    }
}

bool EventWaveGenerator::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "wave") return EventBase::loadXmlEntity(tag, element);
    WaveGenerator::shared().loadWave(_wave, element);
    return true;
}

void EventWaveGenerator::execute(NodeExt* owner) {
    Unit* unit = dynamic_cast<Unit*>(owner);
    if (!unit || _command != kGenerate) return;
    // Nothing to emit (an empty wave, or one emitted already): the unit is not held up
    // and nothing is scheduled.
    if (_wave.empty()) return;
    _unit = unit;
    _wave.timer = _wave.nextTimer = _wave.delays.front();
    // While it ticks the event holds its unit, and the unit (through its event lists) the
    // event; the tick lets go of the unit when the wave ends or the unit is gone, which
    // breaks that cycle. The scheduler holds neither: an event destroyed meanwhile takes
    // its registration with it.
    scheduler().scheduleUpdate(id(), 0, false, [this](float dt) { tick(dt); });
    _registered = true;
    if (_value == kStop) unit->stop();
}

void EventWaveGenerator::tick(float dt) {
    // Letting go of the unit may release the last holder of this event.
    const IntrusivePtr<EventWaveGenerator> keep(this);
    const IntrusivePtr<Unit> unit = _unit;
    if (unit && BoardEventHost::current() && unit->getCurrentHealth() > 0 && unit->getParent()) {
        WaveGenerator::shared().dispatch(_wave, dt);
        if (!_wave.empty()) return;
        if (_value == kStop) unit->move();
    }
    finish();
}

void EventWaveGenerator::finish() {
    if (_registered) scheduler().unscheduleUpdate(id());
    _registered = false;
    _unit = nullptr;
}
