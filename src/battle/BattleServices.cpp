/*
 * Brings the shared battle services back to a fresh state for the package now on the search paths.
 * It can be run again, but the order of the steps matters because later services build on earlier
 * ones.
 */
#include "battle/BattleServices.h"

#include "battle/Collection.h"
#include "battle/LevelParams.h"
#include "battle/ScoreCounter.h"
#include "battle/WaveGenerator.h"
#include "battle/mlTowersInfo.h"
#include "battle/mlUnitInfo.h"
#include "core/FileLog.h"
#include "core/Macros.h"
#include "core/ParamCollection.h"
#include "progression/Achievements.h"
#include "progression/TowerEquipment.h"
#include "scenes/xmlLoader.h"
#include "storage/DataBase.h"
#include "storage/UserData.h"
#include "storage/mlUserData.h"

void resetBattleServices() {
    // The save first: every service below reads its state from it.
    __userdata::reset();
    // Cache and macros are emptied before the sounds are loaded, so names from an earlier package
    // do not linger.
    xmlLoader::clearCache();
    xmlLoader::macros::clear();
    // Without this file the macros simply stay empty.
    if (isFileExist("ini/sounds.xml")) {
        ParamCollection sounds;
        xmlLoader::load(sounds, "ini/sounds.xml");
        for (const auto& [name, value] : sounds) xmlLoader::macros::set(name, value);
    }
    DataBase::shared().reset();
    // Counters before the level catalogue, which grants the starting gold into them.
    ScoreCounter::shared().reset();
    Collection::shared().reset();
    LevelParams::shared().reset();
    WaveGenerator::shared().reset();
    mlTowersInfo::shared().clear();
    mlUnitInfo::shared().clear();
    TowerEquipment::shared().clear();
    Achievements::shared().clear();
}
