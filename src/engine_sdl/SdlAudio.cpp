/*
 * Plays one music stream and many overlapping effects through SDL_mixer. Effects are loaded once
 * into a path-keyed cache, played on whichever channel is free, and handed back as ids that map to
 * channels, so callers never hold a channel number. Without a device the object still works:
 * playback calls do nothing and volumes are still remembered.
 */
#include "engine_sdl/SdlAudio.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace bw {

namespace {
std::string resolve(const std::string& path) {
    std::string full = FileUtils::instance().fullPathForFilename(path);
    return full.empty() ? path : full;
}
int toMixVolume(float v) { return static_cast<int>(clampVolume(v, 1.0f) * MIX_MAX_VOLUME); }
}  // namespace

SdlAudio::SdlAudio() {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logf("audio: no audio device [%s]; playing silently", Mix_GetError());
        return;
    }
    Mix_AllocateChannels(32);
    _open = true;
}

SdlAudio::~SdlAudio() {
    // Nothing can have been loaded while closed, since playMusic and chunk run only behind an
    // _open check.
    if (!_open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    for (auto& [p, c] : _chunks) Mix_FreeChunk(c);
    Mix_CloseAudio();
}

// The old track is freed before the new one loads, so a failed load leaves silence and a null
// _music.
void SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!_open) return;
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    _music = Mix_LoadMUS(resolve(path).c_str());
    if (!_music) {
        logf("audio: cannot load music [%s]", path.c_str());
        return;
    }
    Mix_VolumeMusic(toMixVolume(_musicVolume));
    // Music counts plays (1 is once) while effects count repeats (0 is once); -1 is endless for
    // both.
    Mix_PlayMusic(_music, loop ? -1 : 1);
}

void SdlAudio::stopMusic() {
    if (_open) Mix_HaltMusic();
}
void SdlAudio::pauseMusic() {
    if (_open) Mix_PauseMusic();
}
void SdlAudio::resumeMusic() {
    if (_open) Mix_ResumeMusic();
}
bool SdlAudio::isMusicPlaying() const { return _open && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudio::setMusicVolume(float volume) {
    _musicVolume = clampVolume(volume, _musicVolume);
    if (_open) Mix_VolumeMusic(toMixVolume(_musicVolume));
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = _chunks.find(path);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(resolve(path).c_str());
    if (!c) logf("audio: cannot load effect [%s]", path.c_str());
    // A failed load is cached as null too, so it is logged once and not retried until unloadEffect
    // erases the entry.
    _chunks[path] = c;
    return c;
}

int SdlAudio::channelOf(int id) const {
    auto it = _channelById.find(id);
    return it == _channelById.end() ? -1 : it->second;
}

int SdlAudio::playEffect(const std::string& path, bool loop) {
    if (!_open) return kNoEffect;
    Mix_Chunk* c = chunk(path);
    if (!c) return kNoEffect;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return kNoEffect;
    Mix_Volume(channel, toMixVolume(_effectsVolume));
    // A channel is reused by later effects: forget older ids that pointed at it.
    for (auto it = _channelById.begin(); it != _channelById.end();)
        it = it->second == channel ? _channelById.erase(it) : std::next(it);
    // If id 5 had channel 2 and this effect now takes channel 2, id 5 is already forgotten, so
    // stopEffect(5) cannot cut this one off.
    int id = _nextId++;
    _channelById[id] = channel;
    return id;
}

void SdlAudio::stopEffect(int id) {
    int ch = channelOf(id);
    // The check matters: channelOf gives -1 for an unknown id, which SDL_mixer reads as every
    // channel.
    if (ch >= 0) Mix_HaltChannel(ch);
    _channelById.erase(id);
}
void SdlAudio::pauseEffect(int id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}
void SdlAudio::resumeEffect(int id) {
    int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}
void SdlAudio::stopAllEffects() {
    if (_open) Mix_HaltChannel(-1);
    _channelById.clear();
}
void SdlAudio::pauseAllEffects() {
    if (_open) Mix_Pause(-1);
}
void SdlAudio::resumeAllEffects() {
    if (_open) Mix_Resume(-1);
}
void SdlAudio::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume, _effectsVolume);
    if (_open) Mix_Volume(-1, toMixVolume(_effectsVolume));
}
void SdlAudio::preloadEffect(const std::string& path) {
    if (_open) chunk(path);
}
void SdlAudio::unloadEffect(const std::string& path) {
    auto it = _chunks.find(path);
    if (it == _chunks.end()) return;
    if (it->second) Mix_FreeChunk(it->second);
    _chunks.erase(it);
}

}  // namespace bw
