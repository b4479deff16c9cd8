/*
 * Models music as one state machine and effects as a map from id to looping and paused flags,
 * without producing sound. Control calls go through record, whether or not they change anything,
 * while the inspection methods answer from the map or from the log. The two can disagree: trimming
 * or clearing the log leaves the playing state untouched, and a stopped effect leaves the map but
 * stays in the log.
 */
#include "engine/RecordingAudioBackend.h"

#include "engine/Log.h"

namespace bw {

void RecordingAudioBackend::record(AudioCall call) {
    _calls.push_back(std::move(call));
    // One call adds one entry, so dropping a single old one is enough to hold the limit.
    if (_calls.size() > kMaxCalls) _calls.pop_front();
}

// --- music ---------------------------------------------------------------------------------

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    record({"playMusic", path, loop, 0, 0});
    // The attempt is already logged, but an empty path leaves the current track, loop flag and
    // state as they were.
    if (path.empty()) {
        log("music path [] is empty; nothing played");
        return;
    }
    _musicPath = path;
    _musicLoop = loop;
    _music = MusicState::Playing;
}

void RecordingAudioBackend::stopMusic() {
    record({"stopMusic", {}, false, 0, 0});
    _music = MusicState::Stopped;
}

void RecordingAudioBackend::pauseMusic() {
    record({"pauseMusic", {}, false, 0, 0});
    // Only a playing track can become paused, so pausing after a stop does not let resumeMusic
    // restart it.
    if (_music == MusicState::Playing) _music = MusicState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    record({"resumeMusic", {}, false, 0, 0});
    if (_music == MusicState::Paused) _music = MusicState::Playing;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    // Clamp before recording, so the log shows the volume in force rather than the one asked for.
    _musicVolume = clampVolume(volume, _musicVolume);
    record({"setMusicVolume", {}, false, 0, _musicVolume});
}

void RecordingAudioBackend::preloadMusic(const std::string& path) { record({"preloadMusic", path, false, 0, 0}); }

// --- effects -------------------------------------------------------------------------------

int RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    if (path.empty()) {
        record({"playEffect", path, loop, kNoEffect, 0});
        log("effect path [] is empty; nothing played");
        return kNoEffect;
    }
    // Ids only go up, which getEffectState relies on to recognise ids handed out earlier.
    int id = ++_lastEffectId;
    _effects[id] = Effect{path, loop, false};
    if (_effects.size() > kMaxTrackedEffects) {
        // The map is ordered by id, so the first entry that does not loop is the oldest one. With
        // ids 1 (looping), 2 and 3, id 2 goes. If all of them loop, nothing is dropped and the map
        // exceeds the limit.
        for (auto it = _effects.begin(); it != _effects.end(); ++it) {
            if (!it->second.loop) {
                _effects.erase(it);
                break;
            }
        }
    }
    record({"playEffect", path, loop, id, 0});
    return id;
}

void RecordingAudioBackend::stopEffect(int id) {
    record({"stopEffect", {}, false, id, 0});
    _effects.erase(id);
}

void RecordingAudioBackend::pauseEffect(int id) {
    record({"pauseEffect", {}, false, id, 0});
    auto it = _effects.find(id);
    if (it != _effects.end()) it->second.paused = true;
}

void RecordingAudioBackend::resumeEffect(int id) {
    record({"resumeEffect", {}, false, id, 0});
    auto it = _effects.find(id);
    if (it != _effects.end()) it->second.paused = false;
}

void RecordingAudioBackend::stopAllEffects() {
    record({"stopAllEffects", {}, false, 0, 0});
    _effects.clear();
}

void RecordingAudioBackend::pauseAllEffects() {
    record({"pauseAllEffects", {}, false, 0, 0});
    // Touches only effects tracked now; one started later begins unpaused.
    for (auto& [id, e] : _effects) e.paused = true;
}

void RecordingAudioBackend::resumeAllEffects() {
    record({"resumeAllEffects", {}, false, 0, 0});
    for (auto& [id, e] : _effects) e.paused = false;
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume, _effectsVolume);
    record({"setEffectsVolume", {}, false, 0, _effectsVolume});
}

void RecordingAudioBackend::preloadEffect(const std::string& path) { record({"preloadEffect", path, false, 0, 0}); }

void RecordingAudioBackend::unloadEffect(const std::string& path) { record({"unloadEffect", path, false, 0, 0}); }

// --- inspection ----------------------------------------------------------------------------

std::vector<std::string> RecordingAudioBackend::playedEffects() const {
    std::vector<std::string> out;
    // Refused plays are logged with kNoEffect and skipped here.
    for (const auto& c : _calls)
        if (c.op == "playEffect" && c.id != kNoEffect) out.push_back(c.path);
    return out;
}

EffectState RecordingAudioBackend::getEffectState(int id) const {
    auto it = _effects.find(id);
    if (it != _effects.end()) return it->second.paused ? EffectState::Paused : EffectState::Playing;
    // An id missing from the map was either handed out and is over, or never existed. After three
    // plays, a removed id 2 gives Stopped, while 7 gives Unknown.
    return id > 0 && id <= _lastEffectId ? EffectState::Stopped : EffectState::Unknown;
}

std::string RecordingAudioBackend::getEffectPath(int id) const {
    auto it = _effects.find(id);
    return it == _effects.end() ? std::string() : it->second.path;
}

std::vector<int> RecordingAudioBackend::playingEffects() const {
    // Filled in ascending id, which is the order of starting.
    std::vector<int> out;
    for (const auto& [id, e] : _effects)
        if (!e.paused) out.push_back(id);
    return out;
}

}  // namespace bw
