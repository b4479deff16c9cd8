#include "battlescreen/UnitInfo.h"

#include "battlescreen/GameLayer.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "scenes/xmlLoader.h"

namespace {

// The picture a page gives for its icon, from its "paramcollection".
std::string pagePicture(const std::string& path) {
    xmlLoader::XmlDoc doc = xmlLoader::getDoc(path);
    const pugi::xml_node root = doc->document_element();
    const std::string picture = root.child("paramcollection").child("icon").attribute("value").as_string();
    return picture.empty() ? UnitInfo::kDefaultPicture : picture;
}

}  // namespace

std::string UnitInfo::pagePath(const std::string& unitName) { return "ini/unitinfo/" + unitName + ".xml"; }

bool UnitInfo::hasPage(const std::string& unitName) {
    return !unitName.empty() && bw::FileUtils::instance().isFileExist(pagePath(unitName));
}

IntrusivePtr<UnitInfo> UnitInfo::create(const std::string& unitName) {
    auto icon = bw::make_intrusive<UnitInfo>();
    if (!icon->init(unitName)) return nullptr;
    return icon;
}

bool UnitInfo::init(const std::string& unitName) {
    infoPath = pagePath(unitName);
    if (!xmlLoader::getDoc(kDescription)->document_element()) {
        bw::logf("unit info icon cannot be built from [%s]", kDescription);
        return false;
    }
    NodeExt::load(kDescription);
    if (bw::Node* portrait = getNodeByPath(this, "icon/portrait"))
        xmlLoader::setProperty(portrait, "image", pagePicture(infoPath));
    setName(kName);
    return true;
}

const CallbackNames& UnitInfo::callbackNames() {
    static const CallbackNames names = callbackContracts::join({"showinfo"}, NodeExt::callbackNames());
    return names;
}

NodeCallback UnitInfo::get_callback_by_description(const std::string& name) {
    if (name == "showinfo") {
        const uint32_t id = extensionId();
        return [id](bw::Ref* sender) {
            if (auto* icon = dynamic_cast<UnitInfo*>(NodeExt::findAlive(id))) icon->cb_click(sender);
        };
    }
    return NodeExt::get_callback_by_description(name);
}

// Disabled while it flies, so it takes no tap meant for the tower or the unit it rises
// from; "appearance" enables it on arrival (without that list it is enabled at once).
void UnitInfo::appearance() {
    setEnabled(false);
    if (!runEvent("appearance")) setEnabled(true);
}

void UnitInfo::disappearance() {
    setEnabled(false);
    // Without a list of its own the icon leaves at once.
    if (!runEvent("disappearance")) removeFromParent();
}

void UnitInfo::cb_click(bw::Ref*) {
    if (opened) return;
    opened = true;
    IntrusivePtr<UnitInfo> keep(this);
    IntrusivePtr<bw::Node> page = xmlLoader::load_node(infoPath);
    GameLayer* battle = GameLayer::getInstance();
    if (battle) {
        battle->pushOnStack(page.get(), infoPath);
    } else if (auto* stack = dynamic_cast<LayerStackTarget*>(getScene()); stack && dynamic_cast<bw::Layer*>(page.get())) {
        stack->pushLayer(static_cast<bw::Layer*>(page.get()), true, false);
    } else {
        bw::logf("unit info page [%s] is no layer that can be shown", infoPath.c_str());
    }
    // Renamed first, so that the icons left behind take the freed slots.
    setName(std::string(kName) + "_closed");
    disappearance();
    if (battle) battle->moveUnitInfoIcons(this);
}
