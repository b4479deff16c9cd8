#include "progression/WikiUnits.h"

#include <vector>

#include "core/Convert.h"
#include "core/FileLog.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "progression/ScreenHelpers.h"
#include "scenes/ScrollMenu.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

IntrusivePtr<WikiUnits> WikiUnits::create() {
    auto layer = bw::make_intrusive<WikiUnits>();
    if (!layer->init()) return nullptr;
    return layer;
}

std::set<std::string> WikiUnits::metUnits() {
    std::vector<std::string> names;
    split(names, UserData::shared().get_str(kKeyMet, ""), ',');
    std::set<std::string> met;
    for (const std::string& name : names)
        if (!name.empty()) met.insert(name);
    return met;
}

bool WikiUnits::init() {
    if (!LayerExt::init()) return false;
    const std::set<std::string> met = metUnits();
    {
        // The macros other screens set for the same description.
        progression::MacroScope macros;
        for (const std::string& name : met) macros.set(name + "_enabled", "yes");
        load(kDescription);
    }
    auto* units = dynamic_cast<ScrollMenu*>(getChildByPath("units2"));
    if (!units) return true;
    for (size_t i = 0; i < units->getItemsCount(); ++i) {
        mlMenuItem* item = units->getItem(i);
        const bool known = met.count(item->getName()) > 0;
        if (bw::Node* locked = item->getChildByName("locked")) locked->setVisible(!known);
        item->setOpacity(known ? 255 : 110);
    }
    return true;
}

void WikiUnits::showUnitInfo(bw::Ref* sender) {
    auto* node = dynamic_cast<bw::Node*>(sender);
    if (!node || !metUnits().count(node->getName())) return;
    const std::string path = "ini/unitinfo/" + node->getName() + ".xml";
    if (!isFileExist(path)) return;  // the name is all there is to show
    IntrusivePtr<bw::Node> page = xmlLoader::load_node(path);
    if (auto* layer = dynamic_cast<bw::Layer*>(page.get())) progression::pushModal(layer);
}

void WikiUnits::onEnter() {
    LayerExt::onEnter();
    if (wheel || !getChildByPath("units2")) return;
    wheel = bw::EventListenerMouse::create();
    const uint32_t id = extensionId();
    wheel->onMouseScroll = [id](bw::EventMouse* event) {
        auto* wiki = dynamic_cast<WikiUnits*>(NodeExt::findAlive(id));
        auto* units = wiki ? dynamic_cast<ScrollMenu*>(wiki->getChildByPath("units2")) : nullptr;
        if (units) units->scroll(0, event->getWheelAmount() > 0 ? -1 : 1);
    };
    bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(wheel.get(), this);
}

void WikiUnits::onExit() {
    if (wheel) bw::Director::instance().getEventDispatcher().removeEventListener(wheel.get());
    wheel = nullptr;
    LayerExt::onExit();
}

NodeCallback WikiUnits::get_callback_by_description(const std::string& name) {
    if (name == "unitinfo") {
        const uint32_t id = extensionId();
        return [id](bw::Ref* sender) {
            if (auto* wiki = dynamic_cast<WikiUnits*>(NodeExt::findAlive(id))) wiki->showUnitInfo(sender);
        };
    }
    return LayerExt::get_callback_by_description(name);
}

void pushWikiUnits() {
    if (IntrusivePtr<WikiUnits> wiki = WikiUnits::create()) progression::pushModal(wiki.get());
}
