#pragma once
// The unit encyclopaedia, "ini/layers/wiki_units.xml": one button per unit of the game,
// named after it; the units the player has met ("createdunits") open their info page
// "ini/unitinfo/" + name + ".xml" when it exists (their name shows either way), the others
// show their child "locked".
//
// Contract: type "wikiunits"; a scroll menu "units2" holding the unit buttons, each with an
// optional child "locked"; callback "unitinfo".
#include <set>
#include <string>

#include "core/IntrusivePtr.h"
#include "scenes/NodeExtKinds.h"

class WikiUnits : public LayerExt {
public:
    static constexpr const char* kDescription = "ini/layers/wiki_units.xml";
    static constexpr const char* kKeyMet = "createdunits";

    // Built from the description with the met units' macros set.
    static IntrusivePtr<WikiUnits> open();
    // What the factory calls for the type "wikiunits": the description fills it.
    bool init() override;
    // Met units open, the others show "locked".
    void refreshUnits();
    // The names in "createdunits".
    static std::set<std::string> metUnits();
    // Opens the info page of the unit the sender is named after, when it was met.
    void showUnitInfo(bw::Ref* sender);

    void onEnter() override;
    NodeCallback get_callback_by_description(const std::string& name) override;
};

// Opens the encyclopaedia over the running layer stack (the map's and battle's "wiki").
void pushWikiUnits();
