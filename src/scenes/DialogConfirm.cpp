/*
 * Runs a confirmation dialog built from a description, whose buttons reach it through the
 * callbacks "ok", "cancel" and "dontask". An answer goes to the observers, who decide whether the
 * dialog may close, and a chosen "dontask" is stored under the dialog's key. Closing by any other
 * route counts as No. The `closing` flag lets only one of these routes finish the dialog.
 */
#include "scenes/DialogConfirm.h"

#include "core/Convert.h"
#include "core/Macros.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "media/ImageManager.h"
#include "storage/UserData.h"

IntrusivePtr<DialogConfirm> DialogConfirm::create(const std::string& path, const std::string& key, bool showDontAsk) {
    auto dialog = bw::make_intrusive<DialogConfirm>();
    if (!dialog->init(path, key, showDontAsk)) return nullptr;
    return dialog;
}

bool DialogConfirm::init(const std::string& path, const std::string& key, bool showDontAsk) {
    const bool ok = LayerExt::init();
    dontAskKey = key;
    // The macro is set just for the load and erased afterwards, so descriptions loaded later do
    // not see this dialog's value.
    xmlLoader::macros::set("dontask_visible", toStr(showDontAsk));
    load(path);
    xmlLoader::macros::erase("dontask_visible");
    return ok;
}

bool DialogConfirm::isDontAsk(const std::string& key) { return UserData::shared().get<bool>(kKeyPrefix + key, false); }

void DialogConfirm::setDontAsk(const std::string& key) { UserData::shared().write(kKeyPrefix + key, true); }

const CallbackNames& DialogConfirm::callbackNames() {
    // Keep in step with the names answered in get_callback_by_description.
    static const CallbackNames names = callbackContracts::join({"ok", "cancel", "dontask"}, LayerExt::callbackNames());
    return names;
}

NodeCallback DialogConfirm::get_callback_by_description(const std::string& name) {
    // The callbacks keep the id instead of a pointer and look the dialog up at each press, doing
    // nothing if the lookup yields none.
    const uint32_t id = extensionId();
    auto dialog = [id] { return dynamic_cast<DialogConfirm*>(NodeExt::findAlive(id)); };
    if (name == "ok") {
        return [dialog](bw::Ref* sender) {
            if (auto* d = dialog()) d->cb_select(sender, true);
        };
    }
    if (name == "cancel") {
        return [dialog](bw::Ref* sender) {
            if (auto* d = dialog()) d->cb_select(sender, false);
        };
    }
    if (name == "dontask") {
        return [dialog](bw::Ref* sender) {
            if (auto* d = dialog()) d->cb_dontask(sender);
        };
    }
    return LayerExt::get_callback_by_description(name);
}

void DialogConfirm::cb_dontask(bw::Ref* sender) {
    dontAsk = !dontAsk;
    auto* ext = dynamic_cast<NodeExt*>(sender);
    if (!ext) return;
    // Read after the flip, so the picture shows the new state.
    const std::string picture = ext->getParamCollection().get(dontAsk ? "on" : "off");
    if (auto* item = dynamic_cast<MenuItemTarget*>(sender)) {
        item->setImageNormal(picture);
    } else if (auto* image = dynamic_cast<bw::MenuItemImage*>(sender)) {
        auto sprite = picture.empty() ? nullptr : ImageManager::shared().sprite(picture);
        image->setNormalImage(sprite.get());
    }
}

void DialogConfirm::cb_select(bw::Ref*, bool ok) {
    if (closing) return;
    // Holds a reference so that the dialog outlives listeners or a closing step that release it.
    IntrusivePtr<bw::Node> keep(this);
    if (dontAsk) setDontAsk(dontAskKey);
    const int answer = (ok ? Yes : No) | (dontAsk ? DontAsk : 0);
    const bool anyListener = observer.size() != 0;
    bool close = !anyListener;
    // One true among the listeners' results is enough to close: false, true closes, while false,
    // false leaves the dialog open for another press. With no listener it closes at once.
    for (bool may : observer.pushevent_result<bool>(answer)) close = close || may;
    if (!close) return;
    closing = true;
    disableMenu();
    // Calls the base directly, because the override below returns at once when `closing` is set.
    LayerExt::disappearance(true);
}

void DialogConfirm::disappearance(bool force) {
    if (closing) return;
    // Set before the observers hear No, so a listener that closes the dialog again has no effect.
    closing = true;
    IntrusivePtr<bw::Node> keep(this);
    disableMenu();
    observer.pushevent(No);
    LayerExt::disappearance(force);
}

void DialogConfirm::disableMenu() {
    if (auto* menu = dynamic_cast<bw::Menu*>(getChildByName("menu"))) menu->setEnabled(false);
}
