/*
 * Decides whether the prompt may open and turns its buttons into stored answers. create() goes
 * through init(), which asks canShow() unless forced; a refusal counts the attempt and gives null.
 * The buttons reach rate(), later() and never() by name; the first and last are kept in UserData,
 * while later() sets only a static flag.
 */
#include "progression/RateMe.h"

#include "core/FileLog.h"
#include "storage/UserData.h"

std::string RateMe::rateMeAddress;

IntrusivePtr<RateMe> RateMe::create(const std::string& path, bool forced) {
    auto layer = bw::make_intrusive<RateMe>();
    if (!layer->init(path, forced)) return nullptr;
    return layer;
}

bool RateMe::isRated() { return UserData::shared().get<bool>(kKeyRated, false); }

// Refused calls raise the counter from 0 to 1 and then 2; the next one finds (2 + 1) % 3 == 0 and
// may show the prompt.
bool RateMe::canShow() const {
    if (isRated() || UserData::shared().get<bool>(kKeyNever, false) || laterThisRun) return false;
    return (attempts + 1) % 3 == 0;
}

bool RateMe::init(const std::string& path, bool forced) {
    if (!forced && !canShow()) {
        ++attempts;
        return false;
    }
    if (!LayerExt::init()) return false;
    load(path);
    attempts = 0;
    return true;
}

void RateMe::rate() {
    UserData::shared().write(kKeyRated, true);
    UserData::shared().save();
    disappearance(false);
    if (!rateMeAddress.empty()) openUrl(rateMeAddress);
}

void RateMe::later() {
    laterThisRun = true;
    disappearance(false);
}

void RateMe::never() {
    UserData::shared().write(kKeyNever, true);
    UserData::shared().save();
    disappearance(false);
}

NodeCallback RateMe::get_callback_by_description(const std::string& name) {
    void (RateMe::*action)() = name == "rate" ? &RateMe::rate : name == "later" ? &RateMe::later
                             : name == "never" ? &RateMe::never : nullptr;
    if (!action) return LayerExt::get_callback_by_description(name);
    const uint32_t id = extensionId();
    return [id, action](bw::Ref*) {
        if (auto* layer = dynamic_cast<RateMe*>(NodeExt::findAlive(id))) (layer->*action)();
    };
}
