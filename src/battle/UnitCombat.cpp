// Hits, health, kills and shots of a unit.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "battle/Unit.h"
#include "battle/UnitHealthBar.h"
#include "battle/UnitHost.h"
#include "engine/Log.h"

namespace {

// The parts one after another in `out` (64 bytes), cut short if they do not fit.
std::string_view joined(char (&out)[64], std::initializer_list<std::string_view> parts) {
    size_t used = 0;
    for (std::string_view part : parts) {
        const size_t n = std::min(part.size(), sizeof out - used);
        std::memcpy(out + used, part.data(), n);
        used += n;
    }
    return std::string_view(out, used);
}

Unit::ProjectileFactory& projectileFactory() {
    static Unit::ProjectileFactory factory;
    return factory;
}

}  // namespace

void Unit::applyDamage(Unit* attacker, float rate) {
    if (!attacker) return;
    IntrusivePtr<Unit> keepAttacker(attacker);
    _lastAttackerId = attacker->extensionId();
    _effect.applyEffects(attacker->getEffect());
    const float damage = _effect.computeDamage(attacker->getEffect()) * rate;
    setCurrentHealth(_currentHealth - damage);
    if (damage != 0) on_damage(damage);
    // A hit the unit survives shows on its description's skin (a flash); burning and other
    // timed damage would restart it every frame, so only hits tell.
    if (damage > 0 && _currentHealth > 0) runEvent("on_damage");
}

void Unit::applyDamageToTarget(Unit* target) {
    if (_damageBySector) {
        if (UnitHost* host = UnitHost::current()) host->applyDamageBySector(this);
        return;
    }
    if (!target) return;
    IntrusivePtr<Unit> keepTarget(target);
    // The kill is credited inside the target's health change, on the hit that takes it to
    // 0; counting it here as well would pay every kill twice and every later hit again.
    target->applyDamage(this, 1.0f);
    if (_effectOnShoot.empty()) return;
    if (UnitHost* host = UnitHost::current()) host->createEffect(this, target, _effectOnShoot);
}

void Unit::applyDamageExtended(float dt) {
    _effect.update(dt);
    applyTimedDamage(dt);
}

void Unit::setCurrentHealth(float health) { writeHealth(health, true); }

void Unit::setCurrentHealthUncredited(float health) { writeHealth(health, false); }

void Unit::writeHealth(float health, bool creditKill) {
    const float old = _currentHealth;
    _currentHealth = health;
    const float full = fullHealth();
    if (_healthBar) {
        _healthBar->setProgress(health / (_health == 0 ? 1.0f : _health));
        _healthBar->setVisible(health > 0 && health < full);
    }
    if (creditKill && old > 0 && health <= 0) {
        if (Unit* attacker = getLastAttacker()) {
            IntrusivePtr<Unit> killer(attacker);
            killer->incFrag();
        }
    }
    if (!_healthObserversMuted) _healthObservers.pushevent(health, full);
}

void Unit::on_damage(float) {}

void Unit::setRate(float rate) {
    _rate = rate;
    _health = _defaultHealth * rate;
    setCurrentHealth(_health);
}

void Unit::setRadiusRate(float rate) {
    _radiusRate = rate;
    _radius *= rate;
}

void Unit::incFrag() {
    ++_frags;
    for (int level = 0; level < 3; ++level) {
        if (_frags == kFragLevels[level]) runEvent("fraglevel_" + std::to_string(level + 1));
    }
}

void Unit::on_shoot(unsigned int index) {
    if (_type == UnitType::bullet) return;
    IntrusivePtr<Unit> keepAlive(this);
    // The names are put together on the stack: a unit shoots on every few frames.
    char shot[16], angle[16];
    *std::to_chars(shot, shot + sizeof shot - 1, index).ptr = '\0';
    *std::to_chars(angle, angle + sizeof angle - 1, _lastAngle).ptr = '\0';
    char name[64];
    runEvent("on_shoot");
    runEvent(joined(name, {"on_shoot", shot}));
    runEvent(joined(name, {"on_shoot", shot, "_byangle", angle}));
    runEvent(joined(name, {"on_shoot_byangle", angle}));

    // Hits may change the list (a kill, a host reacting), so the volley uses a copy, made
    // in a kept buffer (taken while in use, in case a hit makes this unit shoot again).
    std::vector<IntrusivePtr<Unit>> targets;
    targets.swap(_volley);
    targets.assign(_targets.begin(), _targets.end());
    shootVolley(targets);
    targets.clear();
    if (_volley.capacity() < targets.capacity()) _volley.swap(targets);
}

void Unit::shootVolley(const std::vector<IntrusivePtr<Unit>>& targets) {
    if (_bullet.empty()) {
        for (const IntrusivePtr<Unit>& target : targets) applyDamageToTarget(target.get());
        return;
    }
    for (const IntrusivePtr<Unit>& target : targets) {
        BulletParams params;
        auto found = _bulletParams.find(static_cast<float>(_mover.getCurrentAngle()));
        if (found != _bulletParams.end()) params = found->second;
        IntrusivePtr<Unit> projectile =
            createProjectile(_bullet, target.get(), params.rotation, getPosition() + params.offset);
        if (!projectile) {
            if (!_projectileMissingLogged) {
                bw::logf("Unit [%s]: no projectile from [%s], shots skipped", getName().c_str(), _bullet.c_str());
                _projectileMissingLogged = true;
            }
            continue;
        }
        projectile->setType(UnitType::tower);
        projectile->setLevel(_level);
        if (UnitHost* host = UnitHost::current()) host->addUnit(projectile);
    }
}

IntrusivePtr<Unit> Unit::createProjectile(const std::string& description, Unit* target, float rotation,
                                          const bw::Vec2& start) {
    const ProjectileFactory& factory = projectileFactory();
    return factory ? factory(description, this, target, rotation, start) : nullptr;
}

Unit::ProjectileFactory Unit::setProjectileFactory(ProjectileFactory factory) {
    ProjectileFactory previous = std::move(projectileFactory());
    projectileFactory() = std::move(factory);
    return previous;
}
