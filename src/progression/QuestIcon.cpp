/*
 * Puts a quest on the map as a button and runs the window behind it. init loads the icon's
 * description, and click passes the quest's texts, progress and awards to the window's description
 * as temporary macros, then pushes the window onto the running scene. The window's buttons come
 * back by name through get_callback_by_description to award or awardlock. A paid award closes the
 * window and makes QuestManager rebuild the offered quests.
 */
#include "progression/QuestIcon.h"

#include <vector>

#include "core/Convert.h"
#include "core/Macros.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "progression/QuestManager.h"
#include "progression/ScreenHooks.h"
#include "scenes/DialogConfirm.h"
#include "scenes/SmartScene.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

namespace {

// Empty parts are kept so that each icon stays at its award's position: "a,,b" gives three
// entries, the middle one empty. An empty text gives one empty entry.
std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// Null when no scene is running or the running one is of another class; callers must test it.
SmartScene* runningSmartScene() { return dynamic_cast<SmartScene*>(bw::Director::instance().getRunningScene()); }

}  // namespace

IntrusivePtr<QuestIcon> QuestIcon::create(const QuestPtr& quest) {
    auto icon = bw::make_intrusive<QuestIcon>();
    if (!icon->init(quest)) return nullptr;
    return icon;
}

bool QuestIcon::init(const QuestPtr& q) {
    if (!q) return false;
    quest = q;
    // The callbacks carry this id instead of a pointer. If the icon is gone when a button fires,
    // the lookup finds nothing and the press is ignored.
    const uint32_t id = extensionId();
    NodeCallback onClick = [id](bw::Ref* sender) {
        if (auto* icon = dynamic_cast<QuestIcon*>(NodeExt::findAlive(id))) icon->click(sender);
    };
    if (!initWithNormalImage("", "", "", "", "", onClick)) return false;
    setName(quest->getName());
    // The macro must exist while the icon's description is being loaded, and is erased afterwards
    // so that later descriptions do not see it. Asking isComplite here may also write the quest's
    // completion keys.
    xmlLoader::macros::set("award_enabled", toStr(quest->isComplite()));
    if (!quest->getIconPath().empty()) NodeExt::load(quest->getIconPath());
    xmlLoader::macros::erase("award_enabled");
    // A description may name a callback of its own; the icon's click is what it does.
    setCallback(onClick);
    // Read only after the load above, which supplies both the parameter and the child nodes the
    // path leads to.
    const std::string path = params.get("path_awardindicator");
    if (!path.empty()) indicator = getChildByPath(path);
    refreshIndicator();
    return true;
}

void QuestIcon::refreshIndicator() {
    if (indicator) indicator->setVisible(quest->isComplite());
}

void QuestIcon::onEnter() {
    mlMenuItem::onEnter();
    // Completion may have changed since init or since the icon was last on screen.
    refreshIndicator();
    const std::string key = "QuestIcon_onEnter_" + quest->getName();
    // A missing key reads as true, so the event runs at the icon's first entry for this quest
    // name; the stored false stops it afterwards.
    if (UserData::shared().get<bool>(key, true)) {
        UserData::shared().write(key, false);
        runEvent("onActivate");
    }
}

void QuestIcon::click(bw::Ref*) {
    // Holds a reference so that nothing run from this click can free the icon before the method
    // ends.
    IntrusivePtr<QuestIcon> keep(this);
    runEvent("activateStop");
    auto layer = bw::make_intrusive<LayerExt>();
    layer->init();
    if (SmartScene* scene = runningSmartScene()) {
        std::vector<std::string> names;
        const std::vector<std::string> icons = commaList(quest->getAwardIcons());
        // Stops at the shorter list: three icons and two awards set macros for 0 and 1 only. This
        // also keeps the index given to getAwardValue in range.
        for (size_t i = 0; i < icons.size() && i < quest->getAwardsCount(); ++i) {
            const std::string n = std::to_string(i);
            xmlLoader::macros::set("award_icon" + n, icons[i]);
            xmlLoader::macros::set("award_text" + n, std::to_string(quest->getAwardValue(i)));
            xmlLoader::macros::set("award_visible" + n, "yes");
            names.insert(names.end(), {"award_icon" + n, "award_text" + n, "award_visible" + n});
        }
        // Has to precede the progress getters, which return the totals this call refreshes.
        const bool complete = quest->isComplite();
        const unsigned done = quest->getProgressComplite(), needed = quest->getProgressNeccessary();
        const std::vector<std::pair<std::string, std::string>> values{
            {"progress1", std::to_string(done < needed ? done : needed)},
            {"progress2", std::to_string(needed)},
            {"award_visibled", toStr(complete)},
            {"awardlock_visibled", toStr(!complete)},
            {"showprogress", toStr(quest->getIsShowProgress())},
            {"caption", quest->getCaption()},
            {"description", quest->getDescription()},
            {"character", quest->getCharacter()},
        };
        for (const auto& [name, value] : values) {
            xmlLoader::macros::set(name, value);
            names.push_back(name);
        }
        {
            // Makes the icon the provider of callbacks while the layer loads; the inner block ends
            // that role before the macros are erased.
            xmlLoader::DirectoryScope provider(this);
            layer->load(quest->getDescriptionPath());
        }
        // Without this, a later window with fewer awards would still find the numbered macros of
        // this one.
        for (const std::string& name : names) xmlLoader::macros::erase(name);
        if (!quest->getDescriptionPath().empty() && bw::FileUtils::instance().isFileExist(quest->getDescriptionPath())) {
            scene->pushLayer(layer.get(), true, false);
            // Kept so that award() can close the window after a successful claim.
            descriptionLayer = layer;
        } else {
            statisticFileNotFound(quest->getDescriptionPath());
        }
    }
    screenHooks().tutorial("quest_opendesc");
}

const CallbackNames& QuestIcon::callbackNames() {
    // Keep the two names in step with those answered in get_callback_by_description.
    static const CallbackNames names = callbackContracts::join({"award", "awardlock"}, NodeExt::callbackNames());
    return names;
}

void QuestIcon::bookCallbackContracts() {
    // The icon and the window the shipped quests name ("iconpath", "descpath").
    callbackContracts::book("ini/quests/icon.xml", callbackNames());
    callbackContracts::book("ini/quests/window.xml", callbackContracts::join(callbackNames(), LayerExt::callbackNames()));
    callbackContracts::book(kAwardLockDialog, DialogConfirm::callbackNames());
}

NodeCallback QuestIcon::get_callback_by_description(const std::string& name) {
    const uint32_t id = extensionId();
    if (name == "award") {
        return [id](bw::Ref* sender) {
            if (auto* icon = dynamic_cast<QuestIcon*>(NodeExt::findAlive(id))) icon->award(sender);
        };
    }
    if (name == "awardlock") {
        return [id](bw::Ref* sender) {
            if (auto* icon = dynamic_cast<QuestIcon*>(NodeExt::findAlive(id))) icon->awardlock(sender);
        };
    }
    return NodeExt::get_callback_by_description(name);
}

void QuestIcon::award(bw::Ref* sender) {
    // The rebuild below replaces the map's icons, this one included.
    IntrusivePtr<QuestIcon> keep(this);
    // Disabled before the payment, so a second press of the same button cannot start another
    // claim.
    if (auto* item = dynamic_cast<bw::MenuItem*>(sender)) item->setEnabled(false);
    // An unpaid award, such as gear without room, leaves the window open and the map unchanged.
    if (!quest->award()) return;
    // The window is closed and released before the dispatch, whose listeners may replace this
    // icon.
    if (descriptionLayer) descriptionLayer->disappearance(true);
    descriptionLayer = nullptr;
    QuestManager::shared().dispatch();
}

void QuestIcon::awardlock(bw::Ref*) {
    SmartScene* scene = runningSmartScene();
    if (!scene) return;
    if (auto dialog = DialogConfirm::create(kAwardLockDialog, "", false)) scene->pushLayer(dialog.get(), true, false);
}
