#pragma once
// The screens between battles on the shipped package: a fresh store, the gear model and
// the wallet loaded from it, a hand-driven clock, a layer stack to push dialogs on, and
// the screen driver to tap through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/ScoreCounter.h"
#include "battle/mlTowersInfo.h"
#include "core/Clock.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "progression/Achievements.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"
#include "progression/TowerEquipment.h"
#include "scenes/DialogConfirm.h"
#include "scenes/SmartScene.h"
#include "storage/UserData.h"
#include "support/ScreenDriver.h"
#include "support/ShippedPackage.h"

class ProgressionScreens : public ::testing::Test {
protected:
    static constexpr int64_t kDay = 86400;
    static constexpr int64_t kNoon = 20000 * kDay + kDay / 2;

    void SetUp() override {
        reloadModel();
        screen = SmartScene::create(bw::Layer::create().get());
        ASSERT_TRUE(screen);
        driver.run(screen.get());
    }
    void TearDown() override {
        screen = nullptr;
        InventoryGear::shared().clear();
        TowerEquipment::shared().clear();
    }

    // Everything the model keeps in memory, read again from the store (a new start).
    void reloadModel() {
        GearsBase::shared().load(GearsBase::kPath);
        mlTowersInfo::shared().clear();
        ScoreCounter::shared().reset();
        InventoryGear::shared().clear();
        InventoryGear::shared().load();
        Achievements::shared().clear();
    }
    void restart() {
        package.restartStore();
        reloadModel();
    }

    static int gold() { return ScoreCounter::shared().getMoney(ScoreCounter::kGold); }
    static void setGold(int value) { ScoreCounter::shared().setMoney(ScoreCounter::kGold, value, true); }
    static InventoryGear& inventory() { return InventoryGear::shared(); }
    // Fills the inventory with distinct stacks of every kind but `skipped` until no place
    // is left.
    static void fillInventory(const std::string& skipped) {
        std::vector<std::string> kinds;
        for (const char* kind : {"power", "rate", "radius", "crit", "critvalue"})
            if (kind != skipped) kinds.push_back(kind);
        for (size_t i = 0; inventory().isFreeSpace() && i < 5 * kinds.size(); ++i)
            inventory().add(kinds[i % kinds.size()], 1 + static_cast<int>(i / kinds.size()));
        ASSERT_FALSE(inventory().isFreeSpace()) << "the stacks fill the shipped inventory";
    }

    // The top layer of the running scene's stack when it is a dialog.
    static DialogConfirm* topDialog() {
        auto* scene = dynamic_cast<SmartScene*>(bw::Director::instance().getRunningScene());
        return scene ? dynamic_cast<DialogConfirm*>(scene->getTopLayer()) : nullptr;
    }
    // Taps the node at `path` below `root` where it is drawn.
    bool tapIn(bw::Node* root, const std::string& path) {
        bw::Node* node = getNodeByPath(root, path);
        if (!node) return false;
        driver.tap(bw::testing::ScreenDriver::centreOf(*node));
        driver.frames(2);
        return true;
    }
    // Answers the top dialog by its button ("yes" or "no").
    bool answer(const std::string& button) {
        DialogConfirm* dialog = topDialog();
        return dialog && tapIn(dialog, "panel/menu/" + button);
    }

    bw::testing::ShippedPackage package;
    bw::testing::ScreenDriver driver;
    ManualClock clock{kNoon};
    IntrusivePtr<SmartScene> screen;
    bw::LogCapture log;
};
