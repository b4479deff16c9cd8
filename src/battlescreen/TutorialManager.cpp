/*
 * Decides which tutorial page opens and closes as screens dispatch events. The file is read into a
 * table of pages and two event maps; dispatch() first looks for a page to close and, with none
 * open, tries the run map. open() checks the stored counters and makes the page current, and
 * close() counts it again, runs its exit list and moves on to the next page. The counters in the
 * user data are what limits repeats between sessions.
 */
#include "battlescreen/TutorialManager.h"

#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "core/Macros.h"
#include "engine/Director.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

namespace {

int counter(const std::string& name) { return UserData::shared().get<int>("tutorial" + name, 0); }

void raiseCounter(const std::string& name) { UserData::shared().write("tutorial" + name, counter(name) + 1); }

// A page can be current and yet off the screen, for instance after its scene was replaced;
// dispatch() uses this to notice it.
bool inRunningScene(bw::Node* page) {
    bw::Scene* running = bw::Director::instance().getRunningScene();
    return running && page->isRunning() && page->getScene() == running;
}

}  // namespace

// The names must be booked before a page's description is read, or the builder could not map them
// to the page's property ids.
TutorialManager::TutorialManager() {
    xmlLoader::bookProperty("autopos", Tutorial::kAutoPos);
    xmlLoader::bookProperty("parent", Tutorial::kParent);
    xmlLoader::bookProperty("asblockinglayer", Tutorial::kAsBlockingLayer);
    xmlLoader::bookProperty("closebytap", Tutorial::kCloseByTap);
    xmlLoader::bookProperty("nexttutorial", Tutorial::kNextTutorial);
    xmlLoader::bookProperty("shopgift", Tutorial::kShopGift);
    xmlLoader::bookProperty("blockgamelayer", Tutorial::kBlockGameLayer);
    xmlLoader::bookProperty("excludetower", Tutorial::kExcludeTower);
    xmlLoader::bookProperty("unexcludetower", Tutorial::kUnexcludeTower);
    xmlLoader::bookProperty("addgold", Tutorial::kAddGold);
    xmlLoader::bookProperty("minsilver", Tutorial::kMinSilver);
    xmlLoader::bookProperty("wavespause", Tutorial::kWavesPause);
    xmlLoader::bookProperty("addgears", Tutorial::kAddGears);
    // A cleared progress shows every page again.
    UserData::addResetHook("tutorial", [] { TutorialManager::recreate(); }, UserData::kResetTutorial);
}

// At process exit the engine may be gone already: an open page is left to the system.
TutorialManager::~TutorialManager() {
    // The extra reference is never released, so destroying the member does not delete the page.
    if (current) current->retain();
}

void TutorialManager::onCreate() { load(); }

void TutorialManager::load() {
    // The nodes below are handles into this document, so it must stay alive until the lists have
    // been copied out.
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(kPath);
    pugi::xml_node root = doc->document_element();
    if (!root) return;  // the loader logged it; no tutorial
    loadList(root.child("list"));
    loadEvents(root.child("events").child("run"), runEvents);
    loadEvents(root.child("events").child("close"), closeEvents);
}

void TutorialManager::loadList(const pugi::xml_node& element) {
    for (pugi::xml_node page : element.children()) {
        if (page.type() != pugi::node_element) continue;
        const std::string dispatched = page.attribute("dispatched").as_string("");
        // The condition is evaluated while loading. A page left out here cannot open until the
        // file is read again.
        if (!dispatched.empty() && !strToBool(xmlLoader::macros::parse(dispatched))) continue;
        TutorialInfo info;
        info.filename = page.attribute("filename").as_string("");
        info.after = page.attribute("after").as_string("");
        const std::string context = std::string(kPath) + " " + page.name();
        // Doubled because one showing counts twice, on opening and on closing. With "count" 1 the
        // limit is 2: opening makes the counter 1, closing makes it 2, and the page is used up.
        info.count = 2 * attrInt(page, "count", 1, context.c_str());
        info.forced = strToBool(page.attribute("forced").as_string("no"));
        tutorials[page.name()] = info;
    }
}

void TutorialManager::loadEvents(const pugi::xml_node& element, std::multimap<std::string, std::string>& events) {
    for (pugi::xml_node event : element.children()) {
        if (event.type() != pugi::node_element) continue;
        // One event may name several pages; those with the same event keep their order in the
        // file.
        events.emplace(event.name(), event.attribute("value").as_string(""));
    }
}

bool TutorialManager::checkOpening(const std::string& name) const {
    auto it = tutorials.find(name);
    if (it == tutorials.end()) return false;
    const TutorialInfo& info = it->second;
    // The earlier page counts as seen from its opening on, since that already raises its counter
    // to 1.
    if (!info.after.empty() && counter(info.after) <= 0) return false;
    if (counter(name) >= info.count) return false;
    // "forced" overrides the player's switch only; the count limit and the "after" page still
    // apply.
    return UserData::shared().get<bool>(kUseKey, true) || info.forced;
}

bool TutorialManager::open(const std::string& name) {
    if (!checkOpening(name)) return false;
    raiseCounter(name);
    IntrusivePtr<Tutorial> page = Tutorial::create(name, tutorials[name].filename);
    page->setName(name);
    // Made current before the enter list runs, so an event dispatched from that list finds this
    // page open.
    current = page;
    page->enter();
    return true;
}

bool TutorialManager::close(Tutorial* page) {
    if (!page || page->isClosed()) return false;
    // Clearing the current page and removing it from its parent may drop the last references, yet
    // its name and next page are still read below.
    IntrusivePtr<Tutorial> keep(page);
    page->markClosed();
    if (page != current.get()) {
        page->exit();
        page->removeFromParent();
        return true;
    }
    // Let go of it before its exit list runs: an event that list dispatches sees no page.
    current = nullptr;
    raiseCounter(page->getName());
    page->exit();
    page->removeFromParent();
    const std::string next = page->next();
    if (next.empty()) return false;
    open(next);
    return true;
}

bool TutorialManager::dispatchRun(const std::string& event) {
    auto [first, last] = runEvents.equal_range(event);
    for (auto it = first; it != last; ++it)
        if (open(it->second)) return true;
    return false;
}

bool TutorialManager::dispatch(const std::string& event, const ParamCollection&) {
    bool result = false;
    // A page whose scene has gone would block the others, so it is closed first. The event then
    // goes on to the run map unless the closing opened a next page.
    if (current && !inRunningScene(current.get())) {
        close(current.get());
        result = true;
    }
    if (!current) return dispatchRun(event) || result;
    auto [first, last] = closeEvents.equal_range(event);
    for (auto it = first; it != last; ++it) {
        if (!current || it->second != current->getName()) continue;
        if (close(current.get())) return true;
        // The page closed without a next one, so the same event gets another chance: if it is also
        // listed under "run", it can open a page at once.
        dispatch(event);
        return true;
    }
    return result;
}

void TutorialManager::setUseTutorial(bool on) { UserData::shared().write(kUseKey, on); }

void TutorialManager::recreate() {
    TutorialManager& manager = shared();
    manager.tutorials.clear();
    manager.runEvents.clear();
    manager.closeEvents.clear();
    // The tables are emptied before this closing, so neither its exit list nor its next page can
    // open anything from the old data.
    if (manager.current) manager.close(manager.current.get());
    manager.current = nullptr;
    manager.onCreate();
}
