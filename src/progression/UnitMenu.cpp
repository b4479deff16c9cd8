/*
 * Builds one button per tower from a template and tells observers which tower was chosen. While a
 * template loads, the tower's name sits in a shared field, from which the callback lookup binds
 * the button to that tower.
 */
#include "progression/UnitMenu.h"

#include "progression/ScreenHelpers.h"
#include "scenes/xmlLoader.h"

void UnitMenu::addUnit(const std::string& name) {
    IntrusivePtr<mlMenuItem> item = createUnit(name);
    if (!item) return;
    item->setName(name);
    addItem(item.get());
    align(alignedColums);
}

IntrusivePtr<mlMenuItem> UnitMenu::createUnit(const std::string& name) {
    progression::MacroScope macros;
    macros.set("image", "images::uniticons/" + name + ".png");
    // Has to be set before the load, because the "selectunit" lookup reads it; once cleared, that
    // lookup goes to NodeExt.
    building = name;
    IntrusivePtr<bw::Node> node;
    {
        xmlLoader::DirectoryScope scope(this);
        node = xmlLoader::load_node(params.get("itemtemplate"));
    }
    building.clear();
    auto* item = dynamic_cast<mlMenuItem*>(node.get());
    if (item) item->setImageNormal("images::uniticons/" + name + ".png");
    return IntrusivePtr<mlMenuItem>(item);
}

// The name is stored before observers run, so they can already read it through getSelected; the
// marks change after them.
void UnitMenu::cb_select(bw::Ref*, const std::string& name) {
    selectedName = name;
    selectObservers.pushevent(name);
    for (const auto& item : items)
        if (bw::Node* mark = item->getChildByName("selected")) mark->setVisible(item->getName() == name);
}

void UnitMenu::select(const std::string& name) { cb_select(nullptr, name); }

NodeCallback UnitMenu::get_callback_by_description(const std::string& name) {
    if (name == "selectunit" && !building.empty()) {
        const uint32_t id = extensionId();
        const std::string unit = building;
        return [id, unit](bw::Ref* sender) {
            if (auto* menu = dynamic_cast<UnitMenu*>(NodeExt::findAlive(id))) menu->cb_select(sender, unit);
        };
    }
    return NodeExt::get_callback_by_description(name);
}
