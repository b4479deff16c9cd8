// A start of the game that creates the tower equipment before the inventory. Which one
// comes first only matters in a fresh process, so each start runs as a death test in the
// re-executing style: a new process that begins with nothing created.
#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <string>

#include "GearTestSupport.h"

namespace {

constexpr const char* kSaveVar = "BW_EQUIPMENT_FIRST_SAVE";
const std::string kCatalog = std::string(BW_TEST_FIXTURES) + "/catalog/";

void useSave(const std::string& save) {
    bw::FileUtils::instance().setSearchPaths({kCatalog});
    bw::FileUtils::instance().setWritablePath(save);
    __userdata::reset();
    GearsBase::shared().load(GearsBase::kPath);
}

// One start: the equipment first, then a save as the game makes on its way. The exit
// code is the number of items the equipment lists on "alpha".
[[noreturn]] void startEquipmentFirst(const std::string& save) {
    useSave(save);
    std::list<GearItemPtr> items;
    TowerEquipment::shared().getEquipment("alpha", items);
    TowerEquipment::shared().flush();
    std::exit(static_cast<int>(items.size()));
}

TEST(GearEquipmentFirst, EachAttachedItemIsListedOnceAcrossRestarts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto& files = bw::FileUtils::instance();
    const auto searchPaths = files.searchPaths();
    const std::string writable = files.getWritablePath();
    // The save is made once, by the parent; the re-executed starts inherit its folder.
    std::unique_ptr<TempDir> owned;
    std::string save;
    std::string itemId;
    if (const char* inherited = std::getenv(kSaveVar)) {
        save = inherited;
    } else {
        owned = std::make_unique<TempDir>();
        save = owned->path();
        useSave(save);
        mlTowersInfo::shared().clear();
        InventoryGear::shared().clear();
        InventoryGear::shared().load();
        GearItemPtr item = InventoryGear::shared().add("power", 1);
        ASSERT_TRUE(item);
        itemId = std::to_string(item->getID());
        TowerEquipment::shared().add("alpha", item);
        TowerEquipment::shared().flush();
        setenv(kSaveVar, save.c_str(), 1);
    }
    for (int start = 1; start <= 3; ++start)
        EXPECT_EXIT(startEquipmentFirst(save), testing::ExitedWithCode(1), "") << "start " << start;
    if (!owned) return;
    unsetenv(kSaveVar);
    __userdata::reset();
    EXPECT_EQ(UserData::shared().get_str(std::string(TowerEquipment::kKeyPrefix) + "alpha", ""), itemId);
    InventoryGear::shared().clear();
    TowerEquipment::shared().clear();
    files.setSearchPaths(searchPaths);
    files.setWritablePath(writable);
    __userdata::reset();
}

}  // namespace
