#include "scenes/SharedSections.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/Macros.h"
#include "engine/TextureCache.h"
#include "factory/Factory.h"
#include "scenes/xmlLoader.h"

namespace SharedSections {

namespace {

// The table built from a section of actions, and the prototypes it was built from: it is
// shared only with a node whose texts resolve to those same prototypes, so it is exactly
// the table that node would build.
struct KeptActions {
    std::shared_ptr<const NodeExt::ActionTable> table;
    std::vector<std::pair<std::string, const bw::Action*>> made;
};

// The event table built from a section of a kept document: it holds as long as that
// document, the macros and the kinds are the ones it was built with.
struct KeptEvents {
    std::shared_ptr<const NodeExt::EventTable> table;
    uint64_t document = 0;
    unsigned macros = 0;
    unsigned kinds = 0;
};

// By the section's element; what is found there is checked before it is used.
std::unordered_map<const void*, KeptActions>& keptActionTables() {
    static std::unordered_map<const void*, KeptActions> kept;
    return kept;
}

std::unordered_map<const void*, KeptEvents>& keptEventTables() {
    static std::unordered_map<const void*, KeptEvents> kept;
    return kept;
}

// Pictures that change drop every kept table at once: one built from the old pictures
// would keep their textures alive.
void dropTablesOfOldPictures() {
    static unsigned seen = 0;
    const unsigned now = bw::TextureCache::instance().generation();
    if (now == seen) return;
    seen = now;
    keptActionTables().clear();
}

}  // namespace

std::shared_ptr<const NodeExt::ActionTable> keptActions(const pugi::xml_node& section,
                                                        const std::vector<SectionAction>& resolved) {
    dropTablesOfOldPictures();
    auto found = keptActionTables().find(section.internal_object());
    if (found == keptActionTables().end()) return nullptr;
    const KeptActions& kept = found->second;
    if (kept.made.size() != resolved.size()) return nullptr;
    for (size_t i = 0; i < resolved.size(); ++i)
        if (kept.made[i].second != resolved[i].action.get() || kept.made[i].first != resolved[i].name) return nullptr;
    return kept.table;
}

void keepActions(const pugi::xml_node& section, const std::shared_ptr<const NodeExt::ActionTable>& table,
                 const std::vector<SectionAction>& resolved) {
    // Kept for the sections of kept documents only: one read from memory is built once.
    if (!xmlLoader::documentStamp(section)) return;
    dropTablesOfOldPictures();
    KeptActions kept;
    kept.table = table;
    for (const SectionAction& entry : resolved) kept.made.emplace_back(entry.name, entry.action.get());
    keptActionTables().insert_or_assign(section.internal_object(), std::move(kept));
}

std::shared_ptr<const NodeExt::EventTable> keptEvents(const pugi::xml_node& section) {
    auto found = keptEventTables().find(section.internal_object());
    if (found == keptEventTables().end()) return nullptr;
    const KeptEvents& kept = found->second;
    if (kept.document != xmlLoader::documentStamp(section) || kept.macros != xmlLoader::macros::generation() ||
        kept.kinds != Factory::shared().generation())
        return nullptr;
    return kept.table;
}

void keepEvents(const pugi::xml_node& section, const std::shared_ptr<const NodeExt::EventTable>& table) {
    const uint64_t document = xmlLoader::documentStamp(section);
    // A document built from memory may go and another take its place: only kept ones count.
    if (!document) return;
    keptEventTables().insert_or_assign(
        section.internal_object(),
        KeptEvents{table, document, xmlLoader::macros::generation(), Factory::shared().generation()});
}

ResolvedScratch::ResolvedScratch() : _mine(!inUse()) { inUse() = true; }

ResolvedScratch::~ResolvedScratch() {
    if (!_mine) return;
    kept().clear();  // lets go of the prototypes
    inUse() = false;
}

bool& ResolvedScratch::inUse() {
    static bool used = false;
    return used;
}

std::vector<SectionAction>& ResolvedScratch::kept() {
    static std::vector<SectionAction> scratch;
    return scratch;
}

void forget() {
    keptActionTables().clear();
    keptEventTables().clear();
}

}  // namespace SharedSections
