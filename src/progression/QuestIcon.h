#pragma once
// A quest's button on the map: its picture comes from the quest's icon description, an
// indicator shows when the award can be claimed, and a click opens the quest's window,
// whose "award" and "awardlock" buttons this icon answers.
// Contract: the icon description's parameter "path_awardindicator" (optional) and events
// "onActivate", "activateStop" (optional); the window's callbacks "award", "awardlock".
#include <string>

#include "core/IntrusivePtr.h"
#include "progression/Quest.h"
#include "scenes/NodeExtKinds.h"
#include "scenes/mlMenuItem.h"

class QuestIcon : public mlMenuItem {
public:
    static constexpr const char* kAwardLockDialog = "ini/dialogs/dialog_awardlock.xml";

    // Empty when the icon cannot be set up.
    static IntrusivePtr<QuestIcon> create(const QuestPtr& quest);
    bool init(const QuestPtr& quest);
    void onEnter() override;
    void click(bw::Ref* sender);
    // The quest window's buttons: "award" claims, "awardlock" explains why it cannot yet.
    NodeCallback get_callback_by_description(const std::string& name) override;
    static const CallbackNames& callbackNames();
    // Books the quest icon, the quest window (a layer built with the icon around it) and
    // the award-lock dialog with the names they are offered.
    static void bookCallbackContracts();
    void award(bw::Ref* sender);
    void awardlock(bw::Ref* sender);

    Quest* getQuest() const { return quest.get(); }
    bw::Node* getIndicator() const { return indicator.get(); }
    LayerExt* getDescriptionLayer() const { return descriptionLayer.get(); }

private:
    void refreshIndicator();

    IntrusivePtr<bw::Node> indicator;
    QuestPtr quest;
    IntrusivePtr<LayerExt> descriptionLayer;
};
