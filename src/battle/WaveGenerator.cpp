/*
 * Turns an XML wave list into a queue of waves and plays it back frame by frame. load() fills
 * `_waves`, start() fixes the count, and update() takes the front wave through announcement,
 * start, at most one creep per call, and removal. The board is reached through `_delegate`, whose
 * onPredelayWave() handler pauses the schedule until resume(). A callback may clear the whole
 * schedule, so code that goes on after one first compares `_session` with the value it saved.
 */
#include "battle/WaveGenerator.h"

#include <algorithm>

#include "battle/ContentLimits.h"
#include "battle/XmlAttributes.h"
#include "engine/Log.h"
#include "scenes/xmlLoader.h"

namespace {

constexpr const char* kContext = "wave";

// Templates are shared by many waves and levels: read once through the document cache
// (which also finds a scrambled "dat/" twin and logs a file it cannot read).
xmlLoader::XmlDoc readTemplate(const std::string& path) { return xmlLoader::getDoc(path); }

}  // namespace

unsigned WaveGenerator::beginSession(Delegate* delegate) {
    clear();
    // Set after clear(), which nulls the delegate and bumps the session; the id returned is
    // therefore the new one.
    _delegate = delegate;
    return _session;
}

bool WaveGenerator::endSession(unsigned session) {
    // With `_session` at its initial 1, a first board gets 2 and its successor 3; the first
    // board's late endSession(2) then changes nothing.
    if (session != _session) return false;
    clear();
    return true;
}

void WaveGenerator::clear() {
    _waveIndex = 0;
    _wavesCount = 0;
    _rate = 1.0f;
    _waves.clear();
    _defaultDelay = 0;
    _hasCurrent = false;
    _predelayShown = false;
    _delegate = nullptr;
    ++_session;
    // Sent last, so a listener that reads the generator back finds it already empty and under the
    // new session.
    _listeners.pushevent(0u, 0u);
}

void WaveGenerator::reset() {
    // Listeners first: they belong to the old state and may be gone already.
    _listeners = WaveListeners();
    clear();
    // clear() leaves the running flag as it was, so a paused generator needs this.
    _running = true;
}

void WaveGenerator::load(const pugi::xml_node& listNode) {
    _defaultDelay = attrFloat(listNode, "defaultdelayonewave", 0.0f, "waves");
    int index = 0;
    size_t queued = 0;
    // Creeps from earlier load() calls count too, because the level limit covers the whole queue.
    for (const WaveInfo& wave : _waves) queued += wave.size();
    for (pugi::xml_node node = listNode.child("wave"); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        // Skipped before the index is taken, so "dev" waves leave no gap in the numbering.
        if (attrBool(node, "dev", false)) continue;
        _waves.emplace_back();
        _waves.back().index = index++;
        // What the level has room for after the waves before this one.
        const size_t levelLimit = static_cast<size_t>(contentLimits::kMaxCreepsPerLevel);
        // The min keeps the unsigned subtraction from wrapping. With a limit of 100 and 95 creeps
        // queued, the next wave gets at most 5; with none left it is still queued, but empty.
        const size_t room = levelLimit - std::min(queued, levelLimit);
        loadWave(_waves.back(), node, std::min(room, static_cast<size_t>(contentLimits::kMaxCreepsPerWave)));
        queued += _waves.back().size();
    }
}

void WaveGenerator::loadWave(WaveInfo& wave, const pugi::xml_node& node) {
    // A wave read from several elements (an event's) is still one wave.
    const size_t perWave = static_cast<size_t>(contentLimits::kMaxCreepsPerWave);
    loadWave(wave, node, perWave - std::min(wave.size(), perWave));
}

void WaveGenerator::loadWave(WaveInfo& wave, const pugi::xml_node& node, size_t capacity) {
    // Overwritten by each element read into the same wave, so the last one decides the type.
    wave.type = strToUnitLayer(node.attribute("routetype").value());
    const std::string name = attrText(node, "name", kContext);
    const float healthRate = attrFloat(node, "healthrate", 0.0f, kContext);
    const float score = attrFloat(node, "score", 0.0f, kContext);
    const float delay = attrFloat(node, "delay", 0.0f, kContext);
    const RouteSubType lane = strToRouteSubType(node.attribute("routesubtype").value());
    const int routeIndex = attrInt(node, "routeindex", 0, kContext);
    int count = attrInt(node, "count", 0, kContext);
    const std::string templatePath = attrText(node, "template", kContext);
    // Room left in this wave; checked before every creep so that no size in the file is
    // ever acted on beyond the limits.
    const size_t limit = wave.size() + capacity;
    bool dropped = false;
    auto hasRoom = [&]() {
        if (wave.size() < limit) return true;
        if (!dropped)
            bw::logf("wave %d: more than [%zu] creeps, the rest are dropped (at most %d per wave, %d per level)",
                     wave.index, capacity, contentLimits::kMaxCreepsPerWave, contentLimits::kMaxCreepsPerLevel);
        dropped = true;
        return false;
    };

    if (!templatePath.empty()) {
        WaveOverlay overlay;
        overlay.delay = delay;
        overlay.healthRate = healthRate;
        overlay.score = score;
        overlay.routeIndex = routeIndex;
        // A missing, zero or negative count still plays the template once.
        overlay.count = std::max(count, 1);
        if (overlay.count > contentLimits::kMaxTemplateRepeats) {
            bw::logf("wave %d: template repeated [%d] times, over the limit of %d; %d used", wave.index,
                     overlay.count, contentLimits::kMaxTemplateRepeats, contentLimits::kMaxTemplateRepeats);
            overlay.count = contentLimits::kMaxTemplateRepeats;
        }
        overlay.name = name;
        loadWaveFromTemplate(wave, overlay, templatePath, hasRoom);
    } else if (count != 0) {
        // A negative count would never end the repetition: the wave gets no creeps.
        if (count < 0) {
            bw::logf("wave %d: negative creep count [%d], the wave has no creeps", wave.index, count);
            count = 0;
        }
        if (count > contentLimits::kMaxCreepsPerWave) {
            bw::logf("wave %d: creep count [%d] over the limit of %d; %d used", wave.index, count,
                     contentLimits::kMaxCreepsPerWave, contentLimits::kMaxCreepsPerWave);
            count = contentLimits::kMaxCreepsPerWave;
        }
        // The count is tested first, so a wave that exactly fills its room never asks for one more
        // place and logs no drop. The first creep comes at once: count 3 with delay 2 gives waits
        // of 0, 2 and 2.
        for (int k = 0; k < count && hasRoom(); ++k)
            wave.append(name, k == 0 ? 0.0f : delay, scoreFromFloat(score), lane, routeIndex, healthRate);
    } else {
        for (pugi::xml_node creep : node.children()) {
            if (creep.type() != pugi::node_element) continue;
            // Asked only for real elements, so comments after the last creep that fits do not log
            // a drop.
            if (!hasRoom()) break;
            std::string creepName = attrText(creep, "name", kContext);
            float creepRate = attrFloat(creep, "healthrate", 0.0f, kContext);
            const int creepScore = attrInt(creep, "score", 0, kContext);
            float creepDelay = attrFloat(creep, "delay", 0.0f, kContext);
            RouteSubType creepLane = strToRouteSubType(creep.attribute("routesubtype").value());
            int creepRoute = attrInt(creep, "routeindex", 0, kContext);
            // Missing or zero values take the wave's.
            if (creepName.empty()) creepName = name;
            if (creepRate == 0) creepRate = healthRate;
            if (creepDelay == 0) creepDelay = delay;
            // `random` counts as not set here: a creep cannot keep it when the wave names a lane.
            if (creepLane == RouteSubType::random) creepLane = lane;
            if (creepRoute == 0) creepRoute = routeIndex;
            // A negative creep score is not zero, so it does not take the wave's score: it becomes
            // a bounty of 0.
            const unsigned bounty = creepScore != 0 ? scoreFromFloat(static_cast<float>(creepScore)) : scoreFromFloat(score);
            wave.append(creepName, creepDelay, bounty, creepLane, creepRoute, creepRate);
        }
    }
    bw::logf("wave duration [%f]", wave.duration());
}

void WaveGenerator::loadWaveFromTemplate(WaveInfo& wave, const WaveOverlay& overlay, const std::string& path,
                                         const std::function<bool()>& hasRoom) {
    // pugixml nodes are only handles into their document, so `doc` is held for as long as they are
    // walked.
    const xmlLoader::XmlDoc doc = readTemplate(path);
    const pugi::xml_node root = doc->document_element();
    if (!root) return;  // logged by the cache; the wave has no creeps
    const std::string context = "wave template " + path;
    for (int repetition = 0; repetition < overlay.count; ++repetition) {
        bool first = true;
        for (pugi::xml_node creep : root.children()) {
            if (creep.type() != pugi::node_element) continue;
            // Leaves both loops, since later repetitions would find no room either.
            if (!hasRoom()) return;
            std::string name = attrText(creep, "name", context.c_str());
            float healthRate = attrFloat(creep, "healthrate", 0.0f, context.c_str());
            unsigned score = scoreFromFloat(static_cast<float>(attrInt(creep, "score", 0, context.c_str())));
            float delay = attrFloat(creep, "delay", 0.0f, context.c_str());
            const RouteSubType lane = strToRouteSubType(creep.attribute("routesubtype").value());
            // Repetitions are separated by the wave's own delay.
            if (repetition > 0 && first) delay += overlay.delay;
            first = false;
            if (!overlay.name.empty()) name = overlay.name;
            if (overlay.healthRate != 0) healthRate = overlay.healthRate;
            if (overlay.score != 0) score = scoreFromFloat(overlay.score);
            wave.append(name, delay, score, lane, overlay.routeIndex, healthRate);
        }
    }
}

void WaveGenerator::start() {
    _hasCurrent = false;
    _waveIndex = 0;
    // Taken once: waves loaded after this call are played but not counted.
    _wavesCount = static_cast<unsigned>(_waves.size());
    _predelayShown = false;
    // Comes before the event, so a listener that pauses the generator has the last word.
    resume();
    _listeners.pushevent(0u, _wavesCount);
}

void WaveGenerator::update(float dt) {
    if (!_running) return;
    const unsigned session = _session;
    if (_hasCurrent) {
        WaveInfo& wave = _waves.front();
        // The wave is removed on the update after its last creep. The code below then announces
        // the next wave in the same call.
        if (wave.delays.empty()) {
            // Popped before the callback, which lets onFinishWave() recognise the last wave by an
            // empty queue.
            _waves.pop_front();
            _hasCurrent = false;
            onFinishWave();
        } else {
            dispatch(wave, dt);
        }
        if (session != _session) return;  // the delegate cleared the schedule
    }
    if (!_hasCurrent) {
        // Two steps on separate updates: the first announces the wave, the second starts it. A
        // handler that pauses during the announcement holds back the second until resume().
        if (!_predelayShown) {
            _predelayShown = true;
            if (!_waves.empty() && _delegate)
                _delegate->onPredelayWave(_waves.front(), _waveIndex == 0 ? 0.0f : _defaultDelay);
        } else {
            _predelayShown = false;
            if (!_waves.empty()) {
                _hasCurrent = true;
                WaveInfo& wave = _waves.front();
                // A wave without creeps still starts; it is removed and reported finished on the
                // next update.
                const float first = wave.delays.empty() ? 0.0f : wave.delays.front();
                wave.timer = first;
                wave.nextTimer = first;
                onStartWave(wave);
            }
        }
    }
}

void WaveGenerator::onStartWave(WaveInfo& wave) {
    // Counts from 1 for the first wave and never passes the total. Until then it is 0, which is
    // how update() knows that the first wave has no pre-delay.
    _waveIndex = std::min(_waveIndex + 1, _wavesCount);
    const unsigned session = _session;
    _listeners.pushevent(_waveIndex, _wavesCount);
    // A listener may have begun a new session, leaving a valid delegate but a destroyed `wave`, so
    // checking the delegate alone is not enough.
    if (session == _session && _delegate) _delegate->onStartWave(wave);
}

void WaveGenerator::onFinishWave() {
    const unsigned session = _session;
    if (_delegate) _delegate->onFinishWave();
    // clear() empties `_waves` as well; without the session check, a new session begun inside
    // onFinishWave() would be told that its waves were over.
    if (session == _session && _waves.empty() && _delegate) _delegate->onFinishWaves();
}

void WaveGenerator::dispatch(WaveInfo& wave, float dt) {
    // One creep at most per call, however late the timer is. A remaining debt stays in the timer,
    // so overdue creeps follow one per call.
    wave.timer -= dt;
    if (wave.timer > 0) return;
    const unsigned session = _session;
    generateCreep(wave);
    if (session != _session) return;  // `wave` is gone
    if (wave.delays.empty()) {
        wave.timer = wave.nextTimer;
    } else {
        // The overshoot of this frame shortens the next wait.
        wave.nextTimer = wave.timer + wave.delays.front();
        wave.timer = wave.nextTimer;
    }
}

void WaveGenerator::generateCreep(WaveInfo& wave) {
    if (wave.empty()) return;
    // Copied, not referenced: popFront() destroys the entry before the delegate gets the name.
    const std::string name = wave.names.front();
    const RouteSubType lane = wave.subtypes.front();
    const int routeIndex = wave.routeIndexes.front();
    const unsigned cost = wave.scores.front();
    // The level rate is applied on emission, so setRate() also affects creeps already queued.
    const float rate = wave.healthRates.front() * _rate;
    // Taken off the queue before the board runs, so whatever it does cannot see the
    // creep twice.
    wave.popFront();
    if (_delegate) _delegate->createCreep(name, lane, routeIndex, cost, rate);
}

int WaveGenerator::earlyStartBonus(int maxScore, float elapsed, float delay) {
    // Written as a negation so that a NaN delay also gives 0; the two tests below clamp the ratio
    // to 0..1.
    if (!(delay > 0.001f)) return 0;
    float ratio = elapsed / delay;
    if (!(ratio > 0)) ratio = 0;
    if (!(ratio < 1)) ratio = 1;
    // Rounded down: a maximum of 50, started 5 seconds into a delay of 20, gives 50 * 0.75 = 37.5
    // and pays 37.
    const int bonus = static_cast<int>(static_cast<float>(maxScore) * (1.0f - ratio));
    return bonus > 0 ? bonus : 0;
}
