#include "app/LaunchHooks.h"

// The quest manager is created here (QuestManager::shared()) once it exists.
void createQuestService() {}

// The item shop's macros are set here (ItemShop::initializeMacroses()) once it exists.
void defineItemShopMacros() {}
