/*
 * Runs a unit's timed behaviour: entering a state sets its timer and calls a hook, and each frame
 * counts that timer down and pushes an event when it expires. The events only ask for a change;
 * the loaded transitions decide where they lead. States and events must be registered by init
 * before a description is loaded, because loading matches them by name.
 */
#include "battle/MachineUnit.h"

#include "battle/XmlAttributes.h"
#include "engine/Log.h"

namespace {

constexpr const char* kContext = "machine_unit";

}  // namespace

void MachineUnit::addState(StateId id, const char* name) { add_state(id)->set_string_name(name); }

void MachineUnit::addEvent(EventId id, const char* name) { add_event(id)->set_string_name(name); }

bool MachineUnit::init() {
    // The states and events are added only once; a repeated call keeps them and the loaded
    // parameters.
    if (_initialised) {
        start(state_sleep);
        return true;
    }
    _initialised = true;

    addState(state_sleep, "sleep");
    addState(state_cocking, "cocking");
    addState(state_relaxation, "relaxation");
    addState(state_readyfire, "readyfire");
    addState(state_charging, "charging");
    addState(state_waittarget, "waittarget");
    addState(state_move, "move");
    addState(state_stop, "stop");
    addState(state_death, "death");

    addEvent(event_seetarget, "seetarget");
    addEvent(event_ready, "ready");
    addEvent(event_charge, "charge");
    addEvent(event_notarget, "notarget");
    addEvent(event_relax, "relax");
    addEvent(event_sleep, "sleep");
    addEvent(event_move, "move");
    addEvent(event_stop, "stop");
    addEvent(event_die, "die");

    start(state_sleep);
    return true;
}

// The timer is set before the hook runs, so a hook may replace it through setTimer.
void MachineUnit::on_state_entered(const FiniteState::State& entered) {
    switch (entered.get_name()) {
        case state_sleep:
            _timer = 0;
            on_sleep(0);
            break;
        case state_cocking:
            _timer = _cockingDuration;
            on_cocking(_timer);
            break;
        case state_relaxation:
            _timer = _relaxationDuration;
            on_relaxation(_timer);
            break;
        case state_readyfire:
            // Zero lets the first shot go on the first frame: with a delay of 0.5 and dt 0.1 the
            // timer drops to -0.1, fires, and becomes 0.4.
            _timer = 0;
            _chargesLeft = _chargeVolume;
            on_readyfire(_shotDelay);
            break;
        case state_charging:
            _timer = _chargingDuration;
            on_charging(_timer);
            break;
        case state_waittarget:
            _timer = _waitTargetDuration;
            on_waittarget(_timer);
            break;
        case state_move:
            // Neither move nor stop uses the timer, so it keeps whatever value it had.
            on_move();
            break;
        case state_stop:
            on_stop();
            break;
        case state_death:
            _timer = _deathDuration;
            on_die();
            break;
        default:
            break;
    }
}

void MachineUnit::on_state_left(const FiniteState::State& left) {
    if (left.get_name() == state_death) on_die_finish();
}

void MachineUnit::stateFrame(int id, float dt) {
    switch (id) {
        case state_cocking:
            countDownAndPush(dt, event_ready);
            break;
        case state_relaxation:
            countDownAndPush(dt, event_sleep);
            break;
        case state_readyfire:
            readyfireFrame(dt);
            break;
        case state_charging:
            // Like countDownAndPush, but expiry also refills the volley, whichever state the event
            // leads to.
            _timer -= dt;
            if (_timer > kFireThreshold) return;
            push_event(event_ready);
            _chargesLeft = _chargeVolume;
            break;
        case state_waittarget:
            countDownAndPush(dt, event_relax);
            break;
        case state_move:
            // With always-move on, update makes the walk itself; walking here too would move the
            // unit twice in one frame.
            if (!_alwaysMove) move_update(dt);
            break;
        case state_stop:
            stop_update(dt);
            break;
        case state_death:
            deathFrame(dt);
            break;
        default:
            break;
    }
}

bool MachineUnit::stillIn(StateId id) const { return current_state() && current_state_id() == id; }

// The timer is not reset on expiry, so the event is pushed again on every further frame the state
// stays current.
void MachineUnit::countDownAndPush(float dt, EventId onExpiry) {
    _timer -= dt;
    if (_timer <= kFireThreshold) push_event(onExpiry);
}

void MachineUnit::readyfireFrame(float dt) {
    readyfire_update(dt);
    // A projectile's flight may end inside readyfire_update; the rest is readyfire's own
    // work and must not run down the timer of the state that followed.
    if (!stillIn(state_readyfire)) return;
    // Without a required target the frame ends here: no shot is fired and the timer does not run
    // down.
    if (_needsTarget && !_target) {
        push_event(event_notarget);
        return;
    }
    // At most one shot leaves per frame. With delay 0.1 and dt 0.25 the timer goes from 0 to
    // -0.25, then to -0.15 after the shot, and the next frame fires again.
    _timer -= dt;
    if (_timer > kFireThreshold) return;
    if (_chargesLeft > 0) {
        // The overshoot carries over, so shots keep their rhythm whatever the frame time.
        _timer += _shotDelay;
        // Shots are numbered from 0 within the volley: volume 3 gives 0, 1, 2 as the charges left
        // fall from 3 to 1.
        const unsigned index = static_cast<unsigned>(_chargeVolume - _chargesLeft);
        // Lowered before the hook, so on_shoot sees the remaining count and a refill made there is
        // kept.
        _chargesLeft -= 1;
        on_shoot(index);
    } else {
        // Reached one shot delay after the last shot, since that shot also added the delay; a
        // volume of 0 gets here without firing.
        push_event(event_charge);
    }
}

void MachineUnit::deathFrame(float dt) {
    _timer -= dt;
    die_update(dt);
    if (!stillIn(state_death)) return;
    // Death ends at zero itself, not at the firing threshold.
    if (_timer <= 0) push_event(event_stop);
}

void MachineUnit::update(float dt) {
    // Pending events go first, so the frame's work belongs to the state they lead to.
    process();
    // No state reads 0, which no built-in state answers.
    stateFrame(current_state_id(), dt);
    // This walk happens in whatever state the unit is, death included.
    if (_alwaysMove) {
        // Reads false during the call, so the unit can tell this walk from the one of "move".
        _alwaysMove = false;
        move_update(dt);
        _alwaysMove = true;
    }
}

// The running timer is left alone, so a state already entered keeps its old countdown until it is
// entered again.
void MachineUnit::load_params(const pugi::xml_node& node) {
    const pugi::xml_node readyfire = node.child("state_readyfire");
    setChargeVolume(attrInt(readyfire, "charge_volume", 0, kContext));
    _shotDelay = attrFloat(readyfire, "delay", 0.0f, kContext);
    // The default here is true, unlike the field's initial false: a params section that omits it
    // makes the unit need a target.
    _needsTarget = attrBool(readyfire, "havetarget", true);
    _waitTargetDuration = attrFloat(node.child("state_waittarget"), "duration", 0.0f, kContext);
    _cockingDuration = attrFloat(node.child("state_cocking"), "duration", 0.0f, kContext);
    _chargingDuration = attrFloat(node.child("state_charging"), "duration", 0.0f, kContext);
    _relaxationDuration = attrFloat(node.child("state_relaxation"), "duration", 0.0f, kContext);
    _deathDuration = attrFloat(node.child("state_death"), "duration", 0.0f, kContext);
    _alwaysMove = attrBool(node.child("state_move"), "alwaysmove", false);
}

void MachineUnit::load_other(const pugi::xml_node&) {}

void MachineUnit::capture_target(Unit* target) {
    // Pushed on every call, even when the target is the same as before.
    push_event(target ? event_seetarget : event_notarget);
    _target = target;
}

// Null at this level, even with a target captured; captured_target() gives the stored one.
Unit* MachineUnit::get_target() { return nullptr; }

void MachineUnit::push_event_by_name(const std::string& name) {
    if (!is_exist_event(name)) {
        bw::logf("machine_unit: no event [%s] to push", name.c_str());
        return;
    }
    push_event(event(name)->get_name());
}

void MachineUnit::restart_current_state() {
    if (FiniteState::State* current = current_state()) start(current->get_name());
}

// Empty bodies let a unit class override just the hooks it needs; timers and events run without
// them.
void MachineUnit::on_shoot(unsigned int) {}
void MachineUnit::on_sleep(float) {}
void MachineUnit::on_cocking(float) {}
void MachineUnit::on_relaxation(float) {}
void MachineUnit::on_readyfire(float) {}
void MachineUnit::on_charging(float) {}
void MachineUnit::on_waittarget(float) {}
void MachineUnit::on_move() {}
void MachineUnit::on_stop() {}
void MachineUnit::on_die() {}
void MachineUnit::on_die_finish() {}
void MachineUnit::readyfire_update(float) {}
void MachineUnit::move_update(float) {}
void MachineUnit::stop_update(float) {}
void MachineUnit::die_update(float) {}
