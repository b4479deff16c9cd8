/*
 * Shows one chosen tower with its gear and lets the player put gear on or take it off. Selecting a
 * tower stores its name and runs fetchStats, which rebuilds the gear buttons and the five figures
 * from TowerEquipment; the answer methods run it again after a change. Attaching and extracting
 * share one shape: a check, a confirmation dialog unless it is switched off, then an answer method
 * that does the work. onLoadFinished has to come first, since the slots and the menu that holds
 * the buttons are read there.
 */
#include "progression/UnitDetails.h"

#include <cmath>
#include <cstdio>

#include "core/Convert.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "progression/GearKinds.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"
#include "progression/InventoryLayer.h"
#include "progression/QuestManager.h"
#include "progression/ScreenHelpers.h"
#include "progression/ScreenHooks.h"
#include "progression/TowerEquipment.h"
#include "scenes/DialogConfirm.h"
#include "scenes/xmlLoader.h"

namespace {
const char* const kKinds[] = {gear::kPower, gear::kRate, gear::kRadius, gear::kCrit, gear::kCritvalue};

// Cuts to tenths of a percent instead of rounding, and %g drops a trailing zero: 1.2345 becomes
// 1234.5, then 1234, then "123.4%", while 1 gives "100%".
std::string percent(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g%%", std::trunc(value * 1000) / 10);
    return text;
}
}  // namespace

void UnitDetails::onLoadFinished() {
    cellRadius = std::stof(params.get("cell_radius", "50"));
    for (const char* kind : kKinds) slots[kind] = strToPoint(params.get(std::string("pos_") + kind, "0x0"));
    menuGears = getChildByPath("stats/menugears");
}

// An unknown kind or a missing menu yields a point so far away that the radius test in onThrowGear
// fails for any normal cell size.
bw::Vec2 UnitDetails::slotOnScreen(const std::string& kind) const {
    auto it = slots.find(kind);
    if (it == slots.end() || !menuGears) return bw::Vec2(-1e6f, -1e6f);
    return menuGears->convertToWorldSpace(it->second);
}

void UnitDetails::onSelectUnit(const std::string& name) {
    unitName = name;
    fetchStats(name);
}

void UnitDetails::onSelectGear(const GearItemPtr& gear, int) {
    displayNameGear(gear ? "gear" + gear->getName() + "_caption" : "");
}

void UnitDetails::onChangeGears() {
    if (!unitName.empty()) fetchStats(unitName);
}

void UnitDetails::displayName(const std::string& key) { progression::setText(this, "name", progression::tr(key)); }

void UnitDetails::displayNameGear(const std::string& key) {
    progression::setText(this, "namegear", key.empty() ? "" : progression::tr(key));
}

IntrusivePtr<GearIcon> UnitDetails::createGear(const GearItemPtr& gear) { return GearIcon::create(gear, false, 1, false); }

void UnitDetails::fetchStats(const std::string& name) {
    // The buttons are rebuilt from nothing, so the old ones leave the menu before the list that
    // refers to them is cleared.
    for (const auto& icon : gears) icon->removeFromParent();
    gears.clear();
    auto& equipment = TowerEquipment::shared();
    std::list<GearItemPtr> attached;
    equipment.getEquipment(name, attached);
    for (const GearItemPtr& item : attached) {
        IntrusivePtr<GearIcon> icon = createGear(item);
        if (!icon || !menuGears) continue;
        const uint32_t id = extensionId();
        // The callback holds the panel's id, not a pointer, so a tap that arrives after the panel
        // is gone does nothing.
        icon->setCallback([id, item](bw::Ref* sender) {
            if (auto* details = dynamic_cast<UnitDetails*>(NodeExt::findAlive(id))) details->cb_extract(sender, item);
        });
        icon->setName(item->getName());
        icon->setPosition(slots[item->getName()]);
        menuGears->addChild(icon.get());
        gears.push_back(icon);
    }
    for (const char* kind : kKinds)
        progression::setText(this, std::string("stats/") + kind, percent(equipment.getFactor(name, kind)));
    if (bw::Node* unit = getChildByPath("unit")) xmlLoader::setProperty(unit, "image", "images::uniticons/" + name + ".png");
    displayName(name + "_name");
    // A preview was worked out against the figures just replaced, so it is hidden.
    showGearInfo(nullptr);
}

// Measures the gear against the figure now displayed, so fetchStats has to have filled the labels.
// With a kind base of 1, a gear power of 0.25 and "100%" shown, next is 125 and the preview reads
// "+25%". A null gear just hides the previews.
void UnitDetails::showGearInfo(const GearItemPtr& gear) {
    for (const char* kind : kKinds)
        if (bw::Node* label = getChildByPath(std::string("stats/gear") + kind)) label->setVisible(false);
    if (!gear) return;
    auto* label = dynamic_cast<bw::Label*>(getChildByPath("stats/gear" + gear->getName()));
    if (!label) return;
    const GearsBase& base = GearsBase::shared();
    const float kindBase = base.base(gear->getName());
    const float next = std::round((base.power(gear->getName(), gear->getLevel()) + kindBase) * 100 * 100) / 100;
    float current = 0;
    if (auto* shown = dynamic_cast<bw::Label*>(getChildByPath("stats/" + gear->getName())))
        current = std::strtof(shown->getString().c_str(), nullptr);
    // A missing or unreadable figure, or one of 0, falls back to the bare base of the kind.
    if (current == 0) current = kindBase * 100;
    const float difference = std::round((next - current) * 100) / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%s%g%%", difference >= 0 ? "+" : "", difference);
    label->setString(text);
    label->setColor(difference >= 0 ? bw::Color3B{60, 170, 60} : bw::Color3B{200, 50, 40});
    label->setVisible(true);
}

// The point has to be in the same space as the result of slotOnScreen; a distance of exactly
// cellRadius still counts as a hit.
void UnitDetails::onThrowGear(const bw::Vec2& point, const GearItemPtr& gear) {
    if (unitName.empty() || !gear) return;
    if (slotOnScreen(gear->getName()).distance(point) <= cellRadius) attachGear(gear);
}

// A tower takes one gear of each kind, so a second one is ignored before any dialog opens. With no
// inventory layer set, the question is asked.
void UnitDetails::attachGear(const GearItemPtr& gear) {
    if (TowerEquipment::shared().isExist(unitName, gear->getName())) return;
    const bool ask = !inventoryLayer || inventoryLayer->isShowDialogs();
    if (!ask || DialogConfirm::isDontAsk("dialog_attachgear")) {
        attachGearAnswer(gear, DialogConfirm::Yes);
        return;
    }
    IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create("ini/inventory/dialog_attachgear.xml", "dialog_attachgear", true);
    if (!dialog) return;
    // The callback owns a reference to the panel, so the panel still exists when the answer comes.
    IntrusivePtr<UnitDetails> self(this);
    dialog->observer.add(extensionId(), [self, gear](int answer) { return self->attachGearAnswer(gear, answer); });
    progression::pushModal(dialog.get());
}

bool UnitDetails::attachGearAnswer(const GearItemPtr& gear, int answer) {
    if (answer & DialogConfirm::No) return true;
    // Tested again because the gear or the tower may have changed while the dialog was open.
    if (gear->isEquipped() || TowerEquipment::shared().isExist(unitName, gear->getName())) return true;
    TowerEquipment::shared().add(unitName, gear);
    fetchStats(unitName);
    screenHooks().tutorial("inventory_gearattached");
    QuestManager::shared().dispatch();
    progression::playSound("##inventory_action##");
    return true;
}

// A gear already being extracted is ignored, and without free space the player gets
// expandInventory instead of the question.
void UnitDetails::cb_extract(bw::Ref*, const GearItemPtr& gear) {
    if (!gear || gear->getState() == GearItem::Extracting) return;
    if (!InventoryGear::shared().isFreeSpace()) {
        InventoryLayer::expandInventory(true);
        return;
    }
    extractGear(gear);
}

void UnitDetails::extractGear(const GearItemPtr& gear) {
    if (DialogConfirm::isDontAsk("dialog_extractgear")) {
        extractGearAnswer(gear, DialogConfirm::Yes);
        return;
    }
    IntrusivePtr<DialogConfirm> dialog =
        DialogConfirm::create("ini/inventory/dialog_extractgear.xml", "dialog_extractgear", true);
    if (!dialog) return;
    IntrusivePtr<UnitDetails> self(this);
    dialog->observer.add(extensionId(), [self, gear](int answer) { return self->extractGearAnswer(gear, answer); });
    progression::pushModal(dialog.get());
}

bool UnitDetails::extractGearAnswer(const GearItemPtr& gear, int answer) {
    if (answer & DialogConfirm::No) return true;
    TowerEquipment::shared().remove(unitName, gear);
    fetchStats(unitName);
    progression::playSound("##inventory_action##");
    return true;
}
