#pragma once
// The event and action tables built from sections of kept descriptions, shared by every
// node built from the same section while nothing could tell the copies apart: a unit made
// for every shot (a projectile) then builds its tables once.
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "core/IntrusivePtr.h"
#include "engine/Action.h"
#include "scenes/NodeExt.h"

namespace SharedSections {

// What one entry of a section of actions resolved to.
struct SectionAction {
    const char* name;
    IntrusivePtr<bw::Action> action;
};

// A kept list for what a section resolved to, emptied when the scope ends; a section read
// while it is in use (none is known to be) gets a list of its own.
class ResolvedScratch {
public:
    ResolvedScratch();
    ~ResolvedScratch();
    ResolvedScratch(const ResolvedScratch&) = delete;
    ResolvedScratch& operator=(const ResolvedScratch&) = delete;
    std::vector<SectionAction>& list() { return _mine ? kept() : _own; }

private:
    static bool& inUse();
    static std::vector<SectionAction>& kept();
    bool _mine;
    std::vector<SectionAction> _own;
};

// The table kept for the section when its entries, in document order, resolved to the
// same names and prototypes as `resolved`: exactly the table they would build. Else null.
std::shared_ptr<const NodeExt::ActionTable> keptActions(const pugi::xml_node& section,
                                                        const std::vector<SectionAction>& resolved);
// Keeps `table`, built from `resolved`, for the section (of kept documents only).
void keepActions(const pugi::xml_node& section, const std::shared_ptr<const NodeExt::ActionTable>& table,
                 const std::vector<SectionAction>& resolved);

// The table kept for the section while its document, the macros and the kinds are the ones
// it was built with; else null.
std::shared_ptr<const NodeExt::EventTable> keptEvents(const pugi::xml_node& section);
// Keeps `table`, whose events all said they can be shared, for the section (of kept
// documents only).
void keepEvents(const pugi::xml_node& section, const std::shared_ptr<const NodeExt::EventTable>& table);

// Forgets every kept table (the document cache does so when it is cleared).
void forget();

}  // namespace SharedSections
