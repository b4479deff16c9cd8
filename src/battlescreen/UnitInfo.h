#pragma once
// The icon that announces a unit kind the player meets for the first time, from
// "ini/unitinfo/unitinfoicon.xml". Its button ("showinfo") opens the kind's info page
// "ini/unitinfo/" + name + ".xml" on the scene's layer stack and the icon leaves.
//
// Contract of "unitinfoicon.xml": a root named "unitinfo" (the battle layer finds its
// icons by that name), a button calling "showinfo", the node events "appearance" (fly
// from where the unit showed up to the slot the macros "infoicon_posx" and
// "infoicon_posy" give, then Enable[]: the icon takes no taps on its way) and
// "disappearance" (ending in RemoveSelf[]). The sprite
// "icon/portrait" shows the picture the page's parameter "icon" names.
#include <string>

#include "scenes/NodeExtKinds.h"

class UnitInfo : public MenuExt {
public:
    static constexpr const char* kDescription = "ini/unitinfo/unitinfoicon.xml";
    static constexpr const char* kName = "unitinfo";
    // Shown on the icon when a page names no picture of its own.
    static constexpr const char* kDefaultPicture = "images/gamescene/unitinfo_unknown.png";

    static std::string pagePath(const std::string& unitName);
    // Whether the kind has an info page in the package.
    static bool hasPage(const std::string& unitName);

    static IntrusivePtr<UnitInfo> create(const std::string& unitName);
    bool init(const std::string& unitName);
    using MenuExt::init;
    bw::Node* as_node_pointer() override { return this; }
    NodeCallback get_callback_by_description(const std::string& name) override;
    static const CallbackNames& callbackNames();

    void appearance();
    void disappearance();
    // Opens the page, lets the icon go and asks the battle layer to close the gap.
    void cb_click(bw::Ref* sender);
    const std::string& getInfoPath() const { return infoPath; }

private:
    std::string infoPath;
    bool opened = false;
};
