#pragma once
// The tower types in the inventory screen, one button each from the template named by
// the parameter "itemtemplate" (macro "image"); the chosen one shows its child "selected".
#include <functional>
#include <string>

#include "core/Observer.h"
#include "scenes/NodeExt.h"
#include "scenes/ScrollMenu.h"

class UnitMenu : public ScrollMenu, public NodeExt {
public:
    bool init() override { return ScrollMenu::init() && NodeExt::init(); }
    bw::Node* as_node_pointer() override { return this; }

    void addUnit(const std::string& name);
    IntrusivePtr<mlMenuItem> createUnit(const std::string& name);
    void cb_select(bw::Ref* sender, const std::string& name);
    void select(const std::string& name);
    const std::string& getSelected() const { return selectedName; }
    NodeCallback get_callback_by_description(const std::string& name) override;

    Observer<UnitMenu, std::function<void(const std::string&)>> selectObservers;

private:
    std::string building;  // the tower whose button is being built
    std::string selectedName;
};
