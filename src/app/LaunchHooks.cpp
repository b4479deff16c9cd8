#include "app/LaunchHooks.h"

#include "progression/QuestManager.h"

void createQuestService() { QuestManager::shared(); }

// The item shop's macros are set here (ItemShop::initializeMacroses()) once it exists.
void defineItemShopMacros() {}
