#include "scenes/EventPlaySound.h"

#include "core/Convert.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "media/AudioEngine.h"

namespace {

// Sound timing is presentation only: a range "a..b" draws from the visual stream, so
// that the battle's own draws do not depend on how its sounds are set up.
float soundValue(const std::string& text, bool& drew) {
    const size_t range = text.find("..");
    if (range == std::string::npos) return strToFloat(text);
    drew = true;
    const float a = strToFloat(text.substr(0, range));
    const float b = strToFloat(text.substr(range + 2));
    return static_cast<float>(a + bw::visualRandom().next01() * (static_cast<double>(b) - a));
}

}  // namespace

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
        predelay = soundValue(value, drewValue);
    } else if (name == "duration") {
        duration = soundValue(value, drewValue);
    } else if (name == "panoram") {
        panoram = soundValue(value, drewValue);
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
