#include "scenes/EventPlaySound.h"

#include "core/Convert.h"
#include "engine/Director.h"
#include "media/AudioEngine.h"

// The scheduled calls hold the event (not a bare reference count), so a run that is
// refused or an event list that goes away can leave nothing behind.
void EventPlaySound::execute(NodeExt*) {
    if (predelay == 0) {
        play();
        return;
    }
    bw::Scheduler& scheduler = bw::Director::instance().getScheduler();
    const std::string key = "EventPlaySound::play" + std::to_string(id());
    if (scheduler.isScheduled(key, id())) return;  // the pending start plays once
    IntrusivePtr<EventPlaySound> self(this);
    scheduler.scheduleOnce([self](float) { self->play(); }, id(), predelay, key);
}

void EventPlaySound::play() {
    effectId = AudioEngine::shared().playEffect(sound, looped, panoram);
    if (!looped || effectId == -1) return;
    // Every looped start gets its own stop: looped effects are shared by their owners and
    // end only when each start has been matched.
    const int started = effectId;
    const std::string key = "EventPlaySound::stop" + std::to_string(id()) + "#" + std::to_string(++plays);
    IntrusivePtr<EventPlaySound> self(this);
    bw::Director::instance().getScheduler().scheduleOnce([self, started](float) { self->stop(started); }, id(),
                                                         duration, key);
}

void EventPlaySound::stop(int started) {
    if (started == -1) return;
    AudioEngine::shared().stopEffect(started);
    if (effectId == started) effectId = -1;
}

void EventPlaySound::setParam(const std::string& name, const std::string& value) {
    if (name == "sound") {
        sound = value;
    } else if (name == "looped") {
        looped = strToBool(value);
    } else if (name == "predelay") {
        predelay = strToFloat(value);
    } else if (name == "duration") {
        duration = strToFloat(value);
    } else if (name == "panoram") {
        panoram = strToFloat(value);
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventPlaySound::getParam(const std::string& name) {
    if (name == "sound") return sound;
    if (name == "looped") return toStr(looped);
    if (name == "predelay") return toStr(predelay);
    if (name == "duration") return toStr(duration);
    if (name == "panoram") return toStr(panoram);
    return EventBase::getParam(name);
}
