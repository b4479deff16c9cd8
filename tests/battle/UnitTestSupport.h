#pragma once
// Units built from descriptions written by the test into a temporary resource folder, a
// stand-in battle that records what units ask of it, and an event kind that records which
// named event lists ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/Unit.h"
#include "battle/UnitHost.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "factory/Factory.h"
#include "scenes/EventBase.h"
#include "scenes/xmlLoader.h"
#include "storage/TempDir.h"
#include "storage/UserData.h"
#include "storage/mlUserData.h"

// Appends its "mark" parameter to a shared journal when its list runs.
class RecordEvent : public EventBase {
public:
    static std::vector<std::string>& journal() {
        static std::vector<std::string> lines;
        return lines;
    }
    void execute(NodeExt*) override { journal().push_back(_mark); }
    void setParam(const std::string& name, const std::string& value) override {
        if (name == "mark") {
            _mark = value;
        } else {
            EventBase::setParam(name, value);
        }
    }
    std::string getParam(const std::string& name) override { return name == "mark" ? _mark : std::string(); }

private:
    std::string _mark;
};

// The battle as far as units see it: keeps the units it is given and records requests.
class FakeHost : public UnitHost {
public:
    std::vector<IntrusivePtr<Unit>> units;  // the live units, in board order
    std::vector<IntrusivePtr<Unit>> added;
    std::vector<Unit*> deaths;
    std::vector<Unit*> sectorAttackers;
    struct Effect {
        Unit* source;
        Unit* target;
        std::string name;
    };
    std::vector<Effect> effects;

    void applyDamageBySector(Unit* attacker) override {
        sectorAttackers.push_back(attacker);
        for (const auto& u : units)
            if (u.get() != attacker) u->applyDamage(attacker, 1.0f);
    }
    void addUnit(const IntrusivePtr<Unit>& unit) override { added.push_back(unit); }
    void death(Unit* unit) override { deaths.push_back(unit); }
    IntrusivePtr<Unit> getUnitByName(const std::string& name) override {
        for (const auto& u : units)
            if (u->getName() == name) return u;
        return nullptr;
    }
    void createEffect(Unit* source, Unit* target, const std::string& name) override {
        effects.push_back({source, target, name});
    }
    void getTargetsByRadius(std::vector<Unit*>& out, const bw::Vec2& center, float radius) override {
        for (const auto& u : units) {
            const bw::Vec2 d = u->getPosition() - center;
            if (d.x * d.x + 2.25f * d.y * d.y <= radius * radius) out.push_back(u.get());
        }
    }
};

class UnitTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& files = bw::FileUtils::instance();
        _searchPaths = files.searchPaths();
        _writable = files.getWritablePath();
        files.setSearchPaths({_dir.path(), std::string(BW_ASSETS_DIR) + "/"});
        files.setWritablePath(_dir.path() + "save/");
        files.createDirectories(_dir.path() + "save/");
        __userdata::reset();
        xmlLoader::clearCache();
        Factory::shared().book("record", [] { return IntrusivePtr<bw::Ref>(make_intrusive<RecordEvent>()); });
        RecordEvent::journal().clear();
        bw::gameRandom().seed48(7);
    }
    void TearDown() override {
        auto& files = bw::FileUtils::instance();
        files.setSearchPaths(_searchPaths);
        files.setWritablePath(_writable);
        __userdata::reset();
        xmlLoader::clearCache();
        RecordEvent::journal().clear();
    }

    // Writes "ini/units/<file>" into the resource folder.
    void describe(const std::string& file, const std::string& xml) { _dir.write("ini/units/" + file, xml); }

    IntrusivePtr<Unit> build(const std::string& file, Unit* prototype = nullptr) {
        return Unit::create("ini/units", file, prototype);
    }

    // Describes and builds in one step; fails the test when the unit cannot be built.
    IntrusivePtr<Unit> unitFrom(const std::string& xml, const std::string& file = "unit.xml") {
        describe(file, xml);
        IntrusivePtr<Unit> unit = build(file);
        EXPECT_TRUE(unit) << xml;
        return unit;
    }

    // The named event lists that ran, in order, since the last call.
    std::vector<std::string> takeJournal() {
        std::vector<std::string> lines;
        lines.swap(RecordEvent::journal());
        return lines;
    }
    size_t journalCount(const std::string& mark) const {
        const auto& j = RecordEvent::journal();
        return static_cast<size_t>(std::count(j.begin(), j.end(), mark));
    }

    // An "events" section with one recording list per name; each records its own name.
    static std::string recordingEvents(const std::vector<std::string>& names) {
        std::string xml = "<events>";
        for (const std::string& n : names) xml += "<list name=\"" + n + "\"><record mark=\"" + n + "\"/></list>";
        return xml + "</events>";
    }

    FakeHost host;
    ScopedUnitHost hostScope{&host};
    TempDir _dir;

private:
    std::vector<std::string> _searchPaths;
    std::string _writable;
};

// A machine section with the given transitions (source, event, target) and parameters.
inline std::string machineSection(const std::string& transitions, const std::string& params = "") {
    return "<machine_unit><params>" + params + "</params><transitions>" + transitions +
           "</transitions></machine_unit>";
}

// The reference firing cycle plus the death sequence.
inline const char* kTowerTransitions =
    "<sleep seetarget=\"cocking\"/><cocking ready=\"readyfire\"/><readyfire charge=\"charging\"/>"
    "<readyfire notarget=\"waittarget\"/><charging ready=\"waittarget\"/><waittarget seetarget=\"readyfire\"/>"
    "<waittarget relax=\"relaxation\"/><relaxation sleep=\"sleep\"/>"
    "<sleep die=\"death\"/><cocking die=\"death\"/><readyfire die=\"death\"/><charging die=\"death\"/>"
    "<waittarget die=\"death\"/><relaxation die=\"death\"/><stop die=\"death\"/><death stop=\"stop\"/>";

// Walk, stop and the death sequence.
inline const char* kCreepTransitions =
    "<sleep move=\"move\"/><move stop=\"stop\"/><stop move=\"move\"/>"
    "<sleep die=\"death\"/><move die=\"death\"/><stop die=\"death\"/><death stop=\"stop\"/>";
