#pragma once
// A yes/no dialog described in XML, with an optional "do not ask again" switch whose
// state is remembered in the user data under "dialog_dontask_" + the dialog's key.
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Observer.h"
#include "scenes/NodeExtKinds.h"

class DialogConfirm : public LayerExt {
public:
    // Answer bits passed to the listeners; an answer given with the switch on also
    // carries DontAsk. An answer is a refusal when its No bit is set.
    static constexpr int Yes = 1;
    static constexpr int No = 2;
    static constexpr int DontAsk = 4;
    static constexpr const char* kKeyPrefix = "dialog_dontask_";

    // Empty when the layer cannot be initialised. A missing description (logged by the
    // loader) leaves an empty dialog that the back key still answers and closes.
    static IntrusivePtr<DialogConfirm> create(const std::string& path, const std::string& dontAskKey,
                                              bool showDontAsk);
    bool init(const std::string& path, const std::string& dontAskKey, bool showDontAsk);

    // The remembered switch of `key`; false until setDontAsk(key).
    static bool isDontAsk(const std::string& key);
    // Writes the switch into the user data; saving the store is the caller's business.
    static void setDontAsk(const std::string& key);

    // Listeners receive the answer code and return whether the dialog may close.
    Observer<DialogConfirm, bool(int)> observer;

    bool isDontAskOn() const { return dontAsk; }
    const std::string& getDontAskKey() const { return dontAskKey; }
    bool isClosing() const { return closing; }

    void cb_select(bw::Ref* sender, bool ok);
    void cb_dontask(bw::Ref* sender);
    // The back key and "close": a refusal, then the dialog leaves.
    void disappearance(bool force) override;
    NodeCallback get_callback_by_description(const std::string& name) override;
    static const CallbackNames& callbackNames();

private:
    using LayerExt::init;
    void disableMenu();

    std::string dontAskKey;
    bool dontAsk = false;
    // Set once the dialog is on its way out: a second click of a double click, or the
    // back key during the closing animation, is not a second answer.
    bool closing = false;
};
