#pragma once
// Everything that lives on the battle field: towers, creeps, the hero, reinforcements and
// projectiles. A unit is a node built from its description under "ini/units/"; it runs a
// behaviour machine, walks with a mover, carries a combat record, holds its targets,
// shoots (directly or through projectiles), takes damage, counts its kills and dies.
// What it shows is written in its description as named event lists ("on_move",
// "on_shoot", "on_damage", "on_die", ...); what it asks of the battle goes through UnitHost.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/MachineUnit.h"
#include "battle/Mover.h"
#include "battle/RouteTypes.h"
#include "battle/UnitType.h"
#include "battle/mlEffect.h"
#include "core/IntrusivePtr.h"
#include "core/Observer.h"
#include "engine/Node.h"
#include "scenes/NodeExt.h"

class DataBase;
class Unit;
class UnitHealthBar;
class UnitSkill;

// Told of the changes that move a unit between the board's targeting buckets.
class UnitBoardWatcher {
public:
    virtual void unitMoved(Unit& unit, const bw::Vec2& from) = 0;
    virtual void unitSideChanged(Unit& unit, int fromSide) = 0;

protected:
    ~UnitBoardWatcher() = default;
};

enum class BodyType : int { equipment = 0, meat = 1 };

// The five factors the tower equipment gives a unit type (gear bonuses).
struct EquipmentFactors {
    float damage = 1.0f;     // damage and elemental rates are multiplied by it
    float radius = 1.0f;     // radius is multiplied by it
    float rate = 1.0f;       // shot delay and charging time are divided by it
    float crit = 0.0f;       // added to the crit chance
    float critvalue = 1.0f;  // crit value is multiplied by it
};

class Unit : public bw::Node, public NodeExt, public MachineUnit, private MoverListener {
public:
    // Where a projectile starts and how it is turned, for one facing angle.
    struct BulletParams {
        float angle = 0;
        float rotation = 0;  // degrees: the projectile's initial rotation
        bw::Vec2 offset;     // added to the unit's position
    };

    // Anchors for the status visuals the shot effects put on the unit.
    struct Extra {
        bw::Vec2 electroPosition;
        std::string electroSize;
        float electroScale = 1.0f;
        bw::Vec2 firePosition;
        float fireScale = 1.0f;
        bw::Vec2 freezingPosition;
        float freezingScale = 0.5f;
    };

    using HealthObserver = Observer<Unit, void(float current, float full)>;

    // Builds a projectile for a shot: description, shooter, target, initial rotation and
    // start point. Returns null when none can be made (the shot is then skipped).
    using ProjectileFactory = std::function<IntrusivePtr<Unit>(const std::string& description, Unit* shooter,
                                                               Unit* target, float rotation,
                                                               const bw::Vec2& start)>;

    // Frag counts that run "fraglevel_1", "fraglevel_2", "fraglevel_3".
    static constexpr int kFragLevels[3] = {50, 150, 300};

    Unit();
    ~Unit() override;

    // A new unit built from "directory/file", taking state and frags over from
    // `prototype` when given; null (logged) when it cannot be initialised.
    static IntrusivePtr<Unit> create(const std::string& directory, const std::string& file,
                                     Unit* prototype = nullptr);

    // Builds the unit from its description: machine, health bar, description, laboratory
    // level, mover callbacks, balance database and equipment. False (logged) when the
    // description cannot be read; the caller then discards the unit.
    virtual bool init(const std::string& directory, const std::string& file);
    // The node extension's own initialiser stays reachable beside these.
    using NodeExt::init;
    // As above, then takes over the prototype's machine state, timer and frags (a tower
    // replaced by its next level).
    bool init(const std::string& directory, const std::string& file, Unit* prototype);

    // -- node extension --
    bw::Node* as_node_pointer() override { return this; }
    // Applies a description element, then re-enters the machine's current state so its
    // timers start from the loaded durations.
    void load(const pugi::xml_node& element) override;
    using NodeExt::load;
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    // "push_event:NAME" pushes NAME into the machine; anything else goes to the extension.
    NodeCallback get_callback_by_description(const std::string& name) override;

    // -- per frame --
    void update(float dt) override;

    // -- targets --
    // The board's range test for this unit; plain units accept every candidate.
    virtual bool checkTargetByRadius(const Unit* target) const;
    // Replaces the targets; the first one (or none) goes to the machine.
    virtual void capture_targets(const std::vector<IntrusivePtr<Unit>>& targets);
    // Drops a unit that leaves the battle from the targets and from the machine.
    void remove_target(const Unit* unit);
    const std::vector<IntrusivePtr<Unit>>& getTargets() const { return _targets; }
    // The unit that hit this one last, while it still exists.
    Unit* getLastAttacker() const;
    // Drops targets, last attacker, health bar and skills; the machine restarts in "sleep".
    virtual void clear();

    // -- damage and health --
    // One hit by `attacker`, scaled by `rate`.
    void applyDamage(Unit* attacker, float rate = 1.0f);
    // This unit hits `target` once (direct hit or projectile impact); area damage through
    // the battle when this unit damages by sector.
    void applyDamageToTarget(Unit* target);
    // Damage-over-time of this frame (the record's countdown must have run).
    void applyTimedDamage(float dt);
    // Countdown and damage-over-time in one call.
    void applyDamageExtended(float dt);
    // Sets the current health, updates the bar, credits a kill to the last attacker when
    // health falls from above 0 to 0 or below, and tells the observers.
    void setCurrentHealth(float health);
    float getCurrentHealth() const { return _currentHealth; }
    HealthObserver& healthObservers() { return _healthObservers; }
    // While muted the health observers hear nothing (the hero's revival countdown shows
    // them other figures than its real health).
    void setHealthObserversMuted(bool muted) { _healthObserversMuted = muted; }
    bool getHealthObserversMuted() const { return _healthObserversMuted; }
    UnitHealthBar* getHealthBar() const { return _healthBar.get(); }
    virtual void on_damage(float damage);

    // -- kills --
    // Counts a kill; the 50th, 150th and 300th run "fraglevel_1", "_2", "_3".
    virtual void incFrag();
    int getFrags() const { return _frags; }

    // -- facing and movement --
    void turn(float dt = 0);
    virtual void on_mover(const bw::Vec2& position, const bw::Vec2& direction) final;
    void moverMoved(const bw::Vec2& position, const bw::Vec2& direction) final { on_mover(position, direction); }
    virtual void on_movefinish();
    // Route-point trigger: runs the event named by the text's "event" parameter.
    void trigger(const std::string& text);
    void applyVelocityRate(float dt = 0);
    Mover& getMover() { return _mover; }
    const Mover& getMover() const { return _mover; }
    int getLastAngle() const { return _lastAngle; }

    // -- machine hooks --
    void on_shoot(unsigned int index) override;
    void on_sleep(float duration) override;
    void on_cocking(float duration) override;
    void on_relaxation(float duration) override;
    void on_readyfire(float shotDelay) override;
    void on_charging(float duration) override;
    void on_waittarget(float duration) override;
    void on_move() override;
    void on_stop() override;
    void on_die() override;
    void on_die_finish() override;
    void move_update(float dt) override;
    void stop_update(float dt) override;

    // -- balance and equipment --
    // Overrides from the balance database (towers: the table of their name, row level - 1;
    // creeps: the "creeps" table). Entries that do not exist leave the description's values.
    void applyParamsFromBase();
    void applyParamsFromBase(const DataBase& base);
    // The gear factors of this unit's type from the tower equipment.
    void applyEquipment();
    // Factors that are not positive count as 1 (no gear rather than a division by zero
    // or a tower that heals).
    void applyEquipment(const EquipmentFactors& factors);

    // -- projectiles --
    // The projectile for one shot, or null. Through the installed factory; the projectile
    // kind installs it when it lands.
    // Hits every target at once, or sends a projectile at each.
    void shootVolley(const std::vector<IntrusivePtr<Unit>>& targets);
    virtual IntrusivePtr<Unit> createProjectile(const std::string& description, Unit* target, float rotation,
                                                const bw::Vec2& start);
    static ProjectileFactory setProjectileFactory(ProjectileFactory factory);
    const std::string& getBullet() const { return _bullet; }
    const std::map<float, BulletParams>& getBulletParams() const { return _bulletParams; }

    // -- parameters --
    // The getters every frame and every targeting test read are final: no kind changes
    // them, and a call through a unit pointer then costs no virtual hop.
    virtual float getRate() const { return _rate; }
    // Full health := default health x rate; current health := full health.
    virtual void setRate(float rate);
    virtual float getRadiusRate() const { return _radiusRate; }
    // Radius := radius x rate.
    virtual void setRadiusRate(float rate);
    virtual const std::string& getEffectOnShoot() const final { return _effectOnShoot; }
    virtual unsigned getLevel() const final { return _level; }
    virtual void setLevel(unsigned level) { _level = level; }
    virtual unsigned getMaxLevel() const { return _maxLevel; }
    virtual void setMaxLevel(unsigned level) { _maxLevel = level; }
    virtual unsigned getMaxLevelForLevel() const { return _maxLevelForLevel; }
    virtual void setMaxLevelForLevel(unsigned level) { _maxLevelForLevel = level; }
    virtual unsigned getCost() const { return _cost; }
    virtual void setCost(unsigned cost) { _cost = cost; }
    virtual float getRadius() const final { return _radius; }
    virtual void setRadius(float radius) { _radius = radius; }
    virtual BodyType getBodyType() const { return _bodyType; }
    virtual void setBodyType(BodyType type) { _bodyType = type; }
    virtual float getDefaultHealth() const { return _defaultHealth; }
    virtual float getHealth() const final { return _health; }
    virtual void setHealth(float health) { _health = health; }
    virtual bool getMoveFinished() const final { return _moveFinished; }
    virtual bool getDamageBySector() const final { return _damageBySector; }
    virtual void setDamageBySector(bool on) { _damageBySector = on; }
    virtual float getDamageBySectorAngle() const final { return _sectorAngle; }
    virtual void setDamageBySectorAngle(float degrees) { _sectorAngle = degrees; }
    virtual UnitLayer getUnitLayer() const final { return _unitLayer; }
    virtual const std::vector<UnitLayer>& getAllowTargets() const final { return _allowTargets; }
    virtual void setAllowTargets(const std::vector<UnitLayer>& layers) { _allowTargets = layers; }
    virtual int getMaxTargets() const final { return _maxTargets; }
    // Cache hints for a frame over many units, issued a few units ahead: first the lines
    // of the unit itself that a frame reads, then (once those have arrived) what they
    // point at. They change nothing.
    void prefetchOwnFrameData() const;
    // The lines that tell whether the unit shoots (the targeting pass over every unit).
    void prefetchShooterData() const;
    void prefetchLinkedFrameData() const;
    virtual UnitType getType() const final { return _type; }
    virtual void setType(UnitType type);
    virtual const std::string& getSoundMove() const { return _soundMove; }
    virtual int getLifeCost() const final { return _lifeCost; }
    virtual int getAdditionalZ() const final { return _additionalZ; }
    virtual const std::string& getPairUnitName() const { return _pairUnitName; }
    virtual void setPairUnitName(const std::string& name) { _pairUnitName = name; }
    bool isDying() const { return _dying; }

    mlEffect& getEffect() { return _effect; }
    const mlEffect& getEffect() const { return _effect; }
    Extra& extra() { return _extra; }
    const std::vector<IntrusivePtr<UnitSkill>>& getSkills() const { return _skills; }
    // Looped sounds other than the move sound; none in a plain unit.
    void stopAllLoopedSounds() {}

    // -- the board's bookkeeping --
    // Grows with every entry into a board's list, so that list stays sorted by it; the
    // targeting index and the simulator's trace rely on that.
    uint64_t getBoardSequence() const { return _boardSequence; }
    void setBoardSequence(uint64_t sequence) { _boardSequence = sequence; }
    // While set, told of every move and change of side.
    void setBoardWatcher(UnitBoardWatcher* watcher) {
        _boardWatcher = watcher;
        _quietBox = QuietBox();
    }
    // Moves that stay within [left, right) x [bottom, top) need not reach the watcher (the
    // index gives the cell it filed the unit in): most frames move a walker within its cell.
    // Cleared with every change of watcher; a cleared box lets every move through.
    void setBoardQuietBox(float left, float right, float bottom, float top) { _quietBox = {left, right, bottom, top}; }
    UnitBoardWatcher* getBoardWatcher() const { return _boardWatcher; }
    void setPosition(const bw::Vec2& position) final;
    using bw::Node::setPosition;

protected:
    bool tintAtRest() const { return _tintAtRest; }
    void setTintAtRest(bool resting) { _tintAtRest = resting; }
    // As setCurrentHealth, but a fall to 0 credits no kill: health the unit writes for its
    // own bookkeeping (a revival countdown), not the result of a hit.
    void setCurrentHealthUncredited(float health);
    // A unit back from its death (the hero) can die again.
    void resetDying() { _dying = false; }
    // Drawing order from the position and the layer: flying units above ground units,
    // lower units above higher ones.
    void updateZOrder();
    void startMoveSound();
    void stopMoveSound();

private:
    bool readDescription(const std::string& path, const std::shared_ptr<pugi::xml_document>& doc);
    void takeOverFrom(Unit& prototype);
    void loadExtraProperties(const pugi::xml_node& element);
    void loadSkills(const pugi::xml_node& element);
    void setBulletParams(const std::string& text);
    void setAllowTargetsText(const std::string& text);
    // The full health the bar and observers measure against.
    float fullHealth() const { return _defaultHealth * _rate; }
    // Lets go of the units a finished unit still holds.
    void releaseReferences();
    void writeHealth(float health, bool creditKill);

    // Read or written by every unit on every frame, so kept together: a frame over
    // thousands of units then fetches few cache lines of each.
    float _currentHealth = 1.0f;
    UnitType _type = UnitType::none;
    int _maxTargets = 0;
    UnitLayer _unitLayer = UnitLayer::earth;
    int _lastAngle = -1;
    int _additionalZ = 0;
    bool _dying = false;
    bool _moveFinished = false;
    uint64_t _boardSequence = 0;
    UnitBoardWatcher* _boardWatcher = nullptr;
    struct QuietBox {
        float left = 1.0f, right = 0.0f, bottom = 1.0f, top = 0.0f;  // holds no point
        bool holds(const bw::Vec2& p) const { return p.x >= left && p.x < right && p.y >= bottom && p.y < top; }
    };
    QuietBox _quietBox;
    float _radius = 0;
    // Set by a kind that tints itself while its tint rests (nothing to show, the colour
    // white): its frame then needs no more of it than this and the status timers.
    bool _tintAtRest = false;
    std::vector<IntrusivePtr<UnitSkill>> _skills;
    std::vector<IntrusivePtr<Unit>> _targets;
    // The record's status timers lead it, the mover's stepping fields lead the mover: with
    // the fields above and the machine's they make one short run of cache lines.
    mlEffect _effect;
    Mover _mover;
    HealthObserver _healthObservers;
    Extra _extra;
    // Held by the attacker's extension id, not by a handle: shooter and victim would
    // otherwise keep each other alive whenever the shooter leaves first (a sold tower).
    uint32_t _lastAttackerId = 0;
    IntrusivePtr<UnitHealthBar> _healthBar;
    int _moveSoundId = -1;
    std::string _bullet;
    std::map<float, BulletParams> _bulletParams;
    int _frags = 0;
    float _rate = 1.0f;
    float _radiusRate = 1.0f;
    std::string _effectOnShoot;
    unsigned _level = 0;
    unsigned _maxLevel = 1;
    unsigned _maxLevelForLevel = ~0u;
    unsigned _cost = 0;
    BodyType _bodyType = BodyType::equipment;
    float _defaultHealth = 1.0f;
    float _health = 1.0f;
    bool _damageBySector = false;
    float _sectorAngle = 0;
    std::vector<UnitLayer> _allowTargets;
    std::string _soundMove;
    int _lifeCost = 0;
    std::string _pairUnitName;
    // The missing projectile is reported once per unit, not on every shot.
    bool _projectileMissingLogged = false;
    // The buffer of the targets copy a volley works through.
    std::vector<IntrusivePtr<Unit>> _volley;
    bool _healthObserversMuted = false;
};

// Inline: the board's frame issues them for every unit.
inline void Unit::prefetchOwnFrameData() const {
    const char* self = reinterpret_cast<const char*>(this);
    // The node's position and transform flag, then the one run of lines from the machine's
    // running fields to the mover's stepping fields.
    __builtin_prefetch(self);
    __builtin_prefetch(self + 64);
    prefetch_running_fields();
    __builtin_prefetch(reinterpret_cast<const char*>(&_currentHealth));
    __builtin_prefetch(reinterpret_cast<const char*>(&_skills));
    __builtin_prefetch(reinterpret_cast<const char*>(&_effect));
    __builtin_prefetch(reinterpret_cast<const char*>(&_mover));
    __builtin_prefetch(reinterpret_cast<const char*>(&_mover) + 64);
}

inline void Unit::prefetchShooterData() const { __builtin_prefetch(reinterpret_cast<const char*>(&_maxTargets)); }

inline void Unit::prefetchLinkedFrameData() const {
    const RouteLane& route = _mover.getRoute();
    if (!route.empty()) __builtin_prefetch(route.data());
}

using UnitPointer = IntrusivePtr<Unit>;
