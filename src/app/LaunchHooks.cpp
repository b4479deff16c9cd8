#include "app/LaunchHooks.h"

// The quest manager is created here (QuestManager::shared()) once it exists.
void createQuestService() {}
