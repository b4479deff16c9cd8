#pragma once
// Layer, type and radius of any unit type by name, read from its description on first
// request and kept.
#include <map>
#include <string>

#include "battle/RouteTypes.h"
#include "battle/UnitType.h"
#include "core/Singlton.h"

class mlUnitInfo : public Singlton<mlUnitInfo> {
public:
    static constexpr const char* kFolder = "ini/units/";
    // Template chains longer than this are cut (logged): they can only be loops or damage.
    static constexpr int kMaxTemplateDepth = 16;

    struct Info {
        UnitLayer layer = UnitLayer::earth;
        UnitType type = UnitType::none;
        float radius = 0;
    };

    // The stored record; an unreadable description gives layer 0, type 0, radius 0.
    const Info& info(const std::string& name);
    // Forgets every record (tests, content reload).
    void clear() { _infos.clear(); }

private:
    void fetch(const std::string& name);

    std::map<std::string, Info> _infos;
};
