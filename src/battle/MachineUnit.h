#pragma once
// The behaviour machine every battle unit carries: nine built-in states and events, the
// timers of the firing cycle (aim, volley, reload, wait, relax, sleep), and hooks the unit
// classes implement. Which state follows which is declared by each unit description.
#include <string>

#include <pugixml.hpp>

#include "battle/MachineExt.h"

class Unit;

class MachineUnit : public MachineExt {
public:
    enum StateId : int {
        state_sleep = 1,
        state_cocking = 2,
        state_relaxation = 3,
        state_readyfire = 4,
        state_charging = 5,
        state_waittarget = 6,
        state_move = 7,
        state_stop = 8,
        state_death = 9,
    };
    enum EventId : int {
        event_seetarget = 1,
        event_ready = 2,
        event_charge = 3,
        event_notarget = 4,
        event_relax = 5,
        event_sleep = 6,
        event_move = 7,
        event_stop = 8,
        event_die = 9,
    };

    // A timer counts as expired at or below this (the float nearest to 1/120 s), so a
    // duration that is a whole number of frames does not slip by one frame on rounding.
    static constexpr float kFireThreshold = 0.008333334f;

    MachineUnit() = default;
    ~MachineUnit() override = default;

    // Adds the states and events with their names and callbacks and starts in "sleep".
    // Calling it again only restarts "sleep".
    bool init();

    // One frame: pending events, the current state's work, then the always-move walk.
    void update(float dt);

    // Reads the "params" child of "machine_unit"; every field is overwritten by its value or
    // its default on every call.
    void load_params(const pugi::xml_node& node) override;
    void load_other(const pugi::xml_node& node) override;

    // Pushes "seetarget" (or "notarget" for none), and only then stores the target, so the
    // callbacks of that push still see the previous one. The target is not owned.
    virtual void capture_target(Unit* target);
    virtual Unit* get_target();

    // The last captured target, or null. Never dereferenced here.
    Unit* captured_target() const { return _target; }
    // Must be called when `gone` leaves the battle (the board does so for every unit it
    // removes): a machine still holding it drops it without any event, so no one reaches
    // the unit through this machine afterwards.
    void forget_target(const Unit* gone) {
        if (_target == gone) _target = nullptr;
    }

    void move() { push_event(event_move); }
    void stop() { push_event(event_stop); }
    void die() { push_event(event_die); }
    // For the unit property "fsm.push_event"; unknown names are logged and ignored.
    void push_event_by_name(const std::string& name);
    // Re-runs the current state's activation (after a description is loaded, so its timers
    // start from the loaded durations).
    void restart_current_state();

    // -- the unit's hooks; each does nothing here --
    virtual void on_shoot(unsigned int index);
    virtual void on_sleep(float duration);
    virtual void on_cocking(float duration);
    virtual void on_relaxation(float duration);
    virtual void on_readyfire(float shotDelay);
    virtual void on_charging(float duration);
    virtual void on_waittarget(float duration);
    virtual void on_move();
    virtual void on_stop();
    virtual void on_die();
    virtual void on_die_finish();
    virtual void readyfire_update(float dt);
    virtual void move_update(float dt);
    virtual void stop_update(float dt);
    virtual void die_update(float dt);

    // -- parameters and running values --
    float getCockingDuration() const { return _cockingDuration; }
    void setCockingDuration(float v) { _cockingDuration = v; }
    float getRelaxationDuration() const { return _relaxationDuration; }
    void setRelaxationDuration(float v) { _relaxationDuration = v; }
    float getChargingDuration() const { return _chargingDuration; }
    void setChargingDuration(float v) { _chargingDuration = v; }
    float getWaitTargetDuration() const { return _waitTargetDuration; }
    void setWaitTargetDuration(float v) { _waitTargetDuration = v; }
    float getShotDelay() const { return _shotDelay; }
    void setShotDelay(float v) { _shotDelay = v; }
    bool getNeedsTarget() const { return _needsTarget; }
    void setNeedsTarget(bool v) { _needsTarget = v; }
    int getChargesLeft() const { return _chargesLeft; }
    int getChargeVolume() const { return _chargeVolume; }
    // Sets the volume and refills the current volley.
    void setChargeVolume(int v) { _chargeVolume = _chargesLeft = v; }
    float getDeathDuration() const { return _deathDuration; }
    void setDeathDuration(float v) { _deathDuration = v; }
    bool getAlwaysMove() const { return _alwaysMove; }
    void setAlwaysMove(bool v) { _alwaysMove = v; }
    float getTimer() const { return _timer; }
    void setTimer(float v) { _timer = v; }

protected:
    // The work of each built-in state, the same for every unit, answered here rather than
    // booked as callbacks on each unit's states.
    void on_state_entered(const FiniteState::State& entered) override;
    void on_state_left(const FiniteState::State& left) override;

private:
    void addState(StateId id, const char* name);
    // The current state's work for one frame.
    void stateFrame(int id, float dt);
    void addEvent(EventId id, const char* name);
    // True while the state that is running its per-frame work is still the current one;
    // a hook that switched state ends that work.
    bool stillIn(StateId id) const;
    void countDownAndPush(float dt, EventId onExpiry);
    void readyfireFrame(float dt);
    void deathFrame(float dt);

    // What a frame reads first, right after the machine's own running fields.
    float _timer = 0;
    bool _alwaysMove = false;
    bool _needsTarget = false;
    bool _initialised = false;
    Unit* _target = nullptr;
    int _chargesLeft = 0;
    int _chargeVolume = 0;
    float _shotDelay = 0;
    float _cockingDuration = 0;
    float _relaxationDuration = 0;
    float _chargingDuration = 0;
    float _waitTargetDuration = 0;
    float _deathDuration = 0;
};
