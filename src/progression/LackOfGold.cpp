/*
 * Turns a price the player cannot pay into a notice, or into the shop at once when the question is
 * switched off. Both ways end in openShop, which does nothing while lackOfGoldShop is empty.
 */
#include "progression/LackOfGold.h"

#include "progression/ScreenHelpers.h"
#include "scenes/DialogConfirm.h"

std::function<void()> lackOfGoldShop;

namespace {
constexpr const char* kDialog = "ini/dialogs/dialog_lackscores.xml";
constexpr const char* kKey = "dialog_lackscores";

void openShop() {
    if (lackOfGoldShop) lackOfGoldShop();
}
}  // namespace

void showDialogOnLackCrystals(int missing, int) {
    if (!progression::runningSmartScene()) return;
    if (DialogConfirm::isDontAsk(kKey)) {
        openShop();
        return;
    }
    IntrusivePtr<DialogConfirm> dialog;
    {
        // Set before create(), which loads the text that uses the count.
        progression::MacroScope macros;
        macros.set("count", std::to_string(missing));
        dialog = DialogConfirm::create(kDialog, kKey, false);
    }
    if (!dialog) return;
    dialog->observer.add(0, [](int answer) {
        if (!(answer & DialogConfirm::No)) openShop();
        return true;
    });
    progression::pushModal(dialog.get());
}
