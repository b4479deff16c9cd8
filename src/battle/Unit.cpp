#include "battle/Unit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "battle/UnitHealthBar.h"
#include "battle/UnitHost.h"
#include "battle/UnitSkill.h"
#include "battle/events/BoardEventKinds.h"
#include "core/Convert.h"
#include "core/ParamCollection.h"
#include "media/AudioEngine.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

Unit::Unit() {
    _effect.setOwner(this);
    // Descriptions may name the battle's own events in any of their lists.
    ensureBoardEventsBooked();
}

Unit::~Unit() { stopMoveSound(); }

IntrusivePtr<Unit> Unit::create(const std::string& directory, const std::string& file, Unit* prototype) {
    IntrusivePtr<Unit> unit = make_intrusive<Unit>();
    if (!unit->init(directory, file, prototype)) return nullptr;
    return unit;
}

bool Unit::init(const std::string& directory, const std::string& file) {
    if (!NodeExt::init() || !MachineUnit::init()) return false;

    // A projectile names its description by its whole path: no copy of it is made.
    std::string joined;
    if (!directory.empty()) joined = directory + (directory.back() == '/' ? "" : "/") + file;
    const std::string& path = directory.empty() ? file : joined;
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(path);

    if (!_healthBar) {
        // Room for the bar and the description's own children at once.
        size_t children = _children.size() + 1;
        if (doc) {
            const auto described = doc->document_element().child("children").children("node");
            children += static_cast<size_t>(std::distance(described.begin(), described.end()));
        }
        _children.reserve(children);
        _healthBar = UnitHealthBar::create();
        _healthBar->setVisible(false);
        addChild(_healthBar.get());
    }

    if (!readDescription(path, doc)) return false;

    _maxLevelForLevel = static_cast<unsigned>(std::max(0, UserData::shared().tower_upgradeLevel(getName())));

    _mover.setListener(this);
    _mover.setOnFinish([this] { on_movefinish(); });
    _mover.setTrigerNotifier([this](const std::string& message) { trigger(message); });

    applyParamsFromBase();
    applyEquipment();
    // A tall unit lifts its bar above its picture (parameter "healthbar_y").
    const std::string barHeight = getParamCollection().get("healthbar_y");
    if (_healthBar && !barHeight.empty()) _healthBar->setPositionY(strToFloat(barHeight));
    return true;
}

bool Unit::init(const std::string& directory, const std::string& file, Unit* prototype) {
    if (!init(directory, file)) return false;
    if (prototype && prototype != this) takeOverFrom(*prototype);
    return true;
}

bool Unit::readDescription(const std::string& path, const xmlLoader::XmlDoc& doc) {
    // The document loader has already named the path that could not be read.
    if (!doc || !doc->document_element()) return false;
    // Through the path, so that problems found while building name this file.
    NodeExt::load(path);
    return true;
}

void Unit::takeOverFrom(Unit& prototype) {
    const FiniteState::State* theirs = prototype.current_state();
    const FiniteState::State* mine = current_state();
    if (theirs && (!mine || mine->get_name() != theirs->get_name())) start(theirs->get_name());
    setTimer(prototype.getTimer());
    // One by one, so that the frag-level events run again on the new unit.
    const int frags = prototype.getFrags();
    for (int i = 0; i < frags; ++i) incFrag();
}

void Unit::load(const pugi::xml_node& element) {
    NodeExt::load(element);
    // Activation callbacks ran with the durations known before the description.
    restart_current_state();
}

void Unit::update(float dt) {
    // A finished death hands the unit to the board, which may drop its last handle.
    IntrusivePtr<Unit> keepAlive(this);
    const int id = current_state_id();
    if (id != state_move && id != state_death) turn(dt);
    MachineUnit::update(dt);
    _effect.update(dt);
    applyVelocityRate(dt);
    applyTimedDamage(dt);
    // The skills as they were when the frame began (an update may change the list); a
    // single skill, the usual case, needs no copy of the list on every frame.
    if (_skills.size() == 1) {
        const IntrusivePtr<UnitSkill> skill = _skills.front();
        skill->update(dt, this);
    } else if (!_skills.empty()) {
        const std::vector<IntrusivePtr<UnitSkill>> skills = _skills;
        for (const IntrusivePtr<UnitSkill>& skill : skills) skill->update(dt, this);
    }
}

void Unit::applyTimedDamage(float) {
    const float damage = _effect.computeExtendedDamage();
    if (damage == 0) return;
    setCurrentHealth(_currentHealth - damage);
    on_damage(damage);
}

bool Unit::checkTargetByRadius(const Unit*) const { return true; }

void Unit::capture_targets(const std::vector<IntrusivePtr<Unit>>& targets) {
    _targets = targets;
    capture_target(_targets.empty() ? nullptr : _targets.front().get());
}

void Unit::remove_target(const Unit* unit) {
    std::erase_if(_targets, [unit](const IntrusivePtr<Unit>& t) { return t.get() == unit; });
    forget_target(unit);
}

Unit* Unit::getLastAttacker() const {
    return _lastAttackerId ? dynamic_cast<Unit*>(NodeExt::findAlive(_lastAttackerId)) : nullptr;
}

void Unit::clear() {
    _targets.clear();
    _lastAttackerId = 0;
    forget_target(captured_target());
    if (_healthBar) {
        removeChild(_healthBar.get());
        _healthBar = nullptr;
    }
    _skills.clear();
    start(state_sleep);
}

void Unit::releaseReferences() {
    _targets.clear();
    _lastAttackerId = 0;
    forget_target(captured_target());
}

// -- facing and movement ----------------------------------------------------------------

void Unit::turn(float) {
    if (_targets.empty() || !_targets.front()) return;
    const bw::Vec2 own = getPosition();
    const bw::Vec2 direction = (_targets.front()->getPosition() - own).normalized();
    // A target standing on the unit gives no direction; the facing stays.
    if (direction != bw::Vec2()) _mover.setDirection(direction);
    on_mover(own, direction);
}

void Unit::on_mover(const bw::Vec2& position, const bw::Vec2&) {
    setPosition(position);
    const int angle = static_cast<int>(_mover.getCurrentAngle());
    if (angle != _lastAngle) {
        const int previous = _lastAngle;
        _lastAngle = angle;
        runEvent("on_rotate" + std::to_string(angle));
        runEvent(angle < previous ? "on_rotate_l" : "on_rotate_r");
    }
    updateZOrder();
}

void Unit::updateZOrder() {
    const float y = getPositionY();
    const float base = _unitLayer == UnitLayer::sky ? 9000.0f - y : -y;
    // A position off every map (an infinite route point in the content) must not turn
    // into an undefined cast: such a unit draws at the edge of the range.
    const float bounded = std::isnan(base) ? 0.0f : std::clamp(base, -1e9f, 1e9f);
    const long long z = static_cast<long long>(bounded) + _additionalZ;
    const int order = static_cast<int>(std::clamp<long long>(z, INT_MIN, INT_MAX));
    // A walker's order changes on few of its steps.
    if (order != getLocalZOrder()) setLocalZOrder(order);
}

void Unit::on_movefinish() {
    stop();
    _moveFinished = true;
}

void Unit::trigger(const std::string& text) {
    const ParamCollection params(text);
    runEvent(params.get("event"));
}

void Unit::applyVelocityRate(float) {
    _mover.setVelocity(_mover.getDefaultVelocity() * _effect.computeMoveVelocityRate());
}

void Unit::startMoveSound() {
    if (_soundMove.empty() || _moveSoundId != -1) return;
    _moveSoundId = AudioEngine::shared().playEffect(_soundMove, true);
}

void Unit::stopMoveSound() {
    if (_moveSoundId == -1) return;
    AudioEngine::shared().stopEffect(_moveSoundId);
    _moveSoundId = -1;
}

// -- machine hooks -------------------------------------------------------------------------

void Unit::on_sleep(float) { runEvent("on_sleep"); }
void Unit::on_cocking(float) { runEvent("on_cocking"); }
void Unit::on_relaxation(float) { runEvent("on_relaxation"); }
void Unit::on_readyfire(float) { runEvent("on_readyfire"); }
void Unit::on_charging(float) { runEvent("on_charging"); }

void Unit::on_waittarget(float) {
    runEvent("on_waittarget");
    const int angle = static_cast<int>(_mover.getRandomAngle());
    runEvent("on_waittarget_" + std::to_string(angle));
    move();
}

void Unit::on_move() {
    _lastAngle = -1;
    if (_currentHealth <= 0) return;
    runEvent("on_move");
    _moveFinished = false;
    startMoveSound();
}

void Unit::on_stop() {
    _lastAngle = -1;
    if (_currentHealth > 0) runEvent("on_stop");
    stopMoveSound();
}

void Unit::move_update(float dt) { _mover.update(dt); }

void Unit::stop_update(float) {}

void Unit::on_die() {
    push_event(event_notarget);
    if (_dying) return;
    _dying = true;
    runEvent("on_die");
    setCurrentHealth(0);
    if (_pairUnitName.empty()) return;
    if (UnitHost* host = UnitHost::current()) {
        IntrusivePtr<Unit> pair = host->getUnitByName(_pairUnitName);
        if (pair && pair.get() != this) pair->setCurrentHealth(0);
    }
}

void Unit::on_die_finish() {
    IntrusivePtr<Unit> keepAlive(this);
    runEvent("on_die_finish");
    if (UnitHost* host = UnitHost::current()) host->death(this);
    releaseReferences();
}

// -- callbacks -------------------------------------------------------------------------------

NodeCallback Unit::get_callback_by_description(const std::string& name) {
    static const std::string prefix = "push_event:";
    if (name.compare(0, prefix.size(), prefix) == 0) {
        const std::string eventName = name.substr(prefix.size());
        // By id: the button that holds the callback may outlive the unit.
        const uint32_t id = extensionId();
        return [id, eventName](bw::Ref*) {
            if (auto* unit = dynamic_cast<Unit*>(NodeExt::findAlive(id))) unit->push_event_by_name(eventName);
        };
    }
    return NodeExt::get_callback_by_description(name);
}
