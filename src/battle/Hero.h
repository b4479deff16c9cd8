#pragma once
// The player's guard: sent to a point along the creep routes, it plans its walk over one
// or two routes, regenerates while it stands, and comes back to life after its death
// instead of leaving the board. While it is dead its health observers (the HUD icon) see
// the revival countdown as a refilling health bar.
#include <functional>
#include <string>
#include <vector>

#include "battle/HeroPath.h"
#include "battle/RouteTypes.h"
#include "battle/UnitDesant.h"

class Hero : public UnitDesant {
public:
    // The machine event the hero's description uses to leave the state after "death".
    static constexpr int event_live = 100;

    // The creep routes to plan over; null when no battle runs.
    using RoutesSource = std::function<const std::vector<TripleRoute>*()>;

    static IntrusivePtr<Hero> create(const std::string& directory, const std::string& file);

    // Adds the "live" event before the description's transitions are read.
    bool init(const std::string& directory, const std::string& file) override;
    using Unit::init;
    // "regeneration" (health per second, also offered to the unit) and "skill".
    bool setProperty(const std::string& name, const std::string& value) override;
    using Unit::setProperty;

    // Plans a path to `point`; on success the point becomes the post and the hero walks.
    // False, and the hero stays, when no route leads there.
    bool moveTo(const bw::Vec2& point);
    HeroPath::Path findOneRoute(const bw::Vec2& point) const;
    HeroPath::Path findTwoRoute(const bw::Vec2& point) const;
    HeroPath::Path checkRoute(const TripleRoute& route, const bw::Vec2& from, const bw::Vec2& to) const;
    void finalizateRoute(const bw::Vec2& point, HeroPath::Path& path) const;

    const std::string& getSkill() const { return _skill; }
    float getRegeneration() const { return _regeneration; }
    float getDeathElapsed() const { return _deathElapsed; }

    // By default the running board's creep routes.
    void setRoutesSource(RoutesSource source) { _routesSource = std::move(source); }

    // -- machine hooks --
    void on_die() override;
    void on_die_finish() override;
    void stop_update(float dt) override;
    void die_update(float dt) override;

private:
    const std::vector<TripleRoute>& routes() const;
    float fullHealth() const { return getDefaultHealth() * getRate(); }

    float _deathElapsed = 0;
    float _regeneration = 0;
    std::string _skill;
    RoutesSource _routesSource;
};
