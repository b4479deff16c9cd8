#include "app/LaunchHooks.h"

#include "battlescreen/ItemShop.h"
#include "progression/QuestManager.h"

void createQuestService() { QuestManager::shared(); }

// The item levels the descriptions name, and the shop's one-time gift.
void defineItemShopMacros() { ItemShop::initializeMacroses(); }
