#pragma once
// Services that start-up creates once their subsystem lands: each is one line in
// LaunchHooks.cpp, so start-up itself need not change.

// Last of the services (after the balance database): the quests.
void createQuestService();
// Last of the macros (after the fixed ones): the item shop's.
void defineItemShopMacros();
