/*
 * Opens the unit encyclopaedia and decides which units can be read about. The stored list of met
 * units drives everything: it sets the macros before the description is loaded, the locked look on
 * each entry, and whether a tap opens an info page. Buttons are matched to units by node name
 * alone.
 */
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

IntrusivePtr<WikiUnits> WikiUnits::open() {
    auto layer = bw::make_intrusive<WikiUnits>();
    if (!layer->init()) return nullptr;
    // The macros the map and the battle set for the same description.
    progression::MacroScope macros;
    // Set before the load so that the description can use them while it is being read.
    for (const std::string& name : metUnits()) macros.set(name + "_enabled", "yes");
    layer->load(kDescription);
    return layer;
}

// Empty pieces are skipped and repeated names collapse, so an unset key gives an empty set.
std::set<std::string> WikiUnits::metUnits() {
    std::vector<std::string> names;
    split(names, UserData::shared().get_str(kKeyMet, ""), ',');
    std::set<std::string> met;
    for (const std::string& name : names)
        if (!name.empty()) met.insert(name);
    return met;
}

bool WikiUnits::init() { return LayerExt::init(); }

void WikiUnits::refreshUnits() {
    const std::set<std::string> met = metUnits();
    auto* units = dynamic_cast<ScrollMenu*>(getChildByPath("units2"));
    if (!units) return;
    for (size_t i = 0; i < units->getItemsCount(); ++i) {
        mlMenuItem* item = units->getItem(i);
        const bool known = met.count(item->getName()) > 0;
        if (bw::Node* locked = item->getChildByName("locked")) locked->setVisible(!known);
        // Units not yet met are dimmed as well as locked, which also marks buttons that have no
        // "locked" child.
        item->setOpacity(known ? 255 : 110);
    }
}

void WikiUnits::showUnitInfo(bw::Ref* sender) {
    auto* node = dynamic_cast<bw::Node*>(sender);
    // Tested here because the button of an unmet unit is only dimmed by refreshUnits, not
    // disabled.
    if (!node || !metUnits().count(node->getName())) return;
    const std::string path = "ini/unitinfo/" + node->getName() + ".xml";
    if (!isFileExist(path)) return;  // the name is all there is to show
    IntrusivePtr<bw::Node> page = xmlLoader::load_node(path);
    if (auto* layer = dynamic_cast<bw::Layer*>(page.get())) progression::pushModal(layer);
}

void WikiUnits::onEnter() {
    LayerExt::onEnter();
    refreshUnits();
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
    IntrusivePtr<WikiUnits> wiki = WikiUnits::open();
    if (!wiki) return;
    if (auto* units = dynamic_cast<ScrollMenu*>(wiki->getChildByPath("units2"))) {
        auto wheel = bw::EventListenerMouse::create();
        // Only the sign of the wheel amount counts, so each event scrolls one step; an amount of 0
        // gives -1.
        wheel->onMouseScroll = [units](bw::EventMouse* event) { units->scroll(0, event->getWheelAmount() > 0 ? 1 : -1); };
        bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(wheel.get(), units);
    }
    progression::pushModal(wiki.get());
}
