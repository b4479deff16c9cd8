/*
 * Maps the tag names used in descriptions to the classes built for them, with nodes and events
 * sharing one table. The general kinds and the cooldown button are booked by separate functions,
 * so "menuitemcooldown" is unknown until the second one has run. The first also registers the
 * callback names of the restart dialog.
 */
#include "scenes/FrameworkKinds.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParallaxNode.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "factory/Factory.h"
#include "scenes/CallbackContracts.h"
#include "scenes/DialogConfirm.h"
#include "scenes/Events.h"
#include "scenes/MenuItemCooldown.h"
#include "scenes/NodeExtKinds.h"
#include "scenes/Panel.h"
#include "scenes/ScrollMenu.h"
#include "scenes/Text.h"
#include "scenes/mlMenuItem.h"

// In the order of the framework's table.
void bookFrameworkKinds(Factory& f) {
    f.book<bw::Node>("node");
    f.book<bw::Sprite>("sprite");
    // Both "bmlabel" and "text" build the same Text class.
    f.book<Text>("bmlabel");
    f.book<bw::Menu>("menu");
    f.book<ScrollMenu>("scrollmenu");
    f.book<mlMenuItem>("menuitem");
    f.book<bw::Layer>("layer");
    f.book<LayerExt>("layerext");
    f.book<NodeExt_>("nodeext");
    f.book<MenuExt>("menuext");
    f.book<Panel>("panel");
    f.book<Text>("text");
    f.book<bw::ParticleSystem>("particle");
    // The key is spelled with a single "l" in the middle, and descriptions must match it exactly.
    f.book<bw::ParallaxNode>("paralax");
    f.bookPointer<bw::ProgressTimer>("progresstimer");
    f.book<EventAction>("action");
    // This and "stopaction" differ from "action" only in a preset state, which a "state" parameter
    // can still override.
    f.book<EventRunAction>("runaction");
    f.book<EventStopAction>("stopaction");
    f.book<EventStopAllAction>("stopallaction");
    f.book<EventSetProperty>("setproperty");
    f.book<EventPlaySound>("playsound");
    f.book<EventScene>("scenestack");
    f.book<EventCreateNode>("createnode");
    f.book<EventStatisticAccumulate>("statistic_accumulate");
    // The restart question is shown as a yes/no dialog, which loads it into itself.
    callbackContracts::book("ini/dialogs/restart_app.xml", DialogConfirm::callbackNames());
}

void bookFrameworkGameKinds(Factory& f) { f.book<MenuItemCooldown>("menuitemcooldown"); }
