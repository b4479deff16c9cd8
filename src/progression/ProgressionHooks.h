#pragma once
// Connects the map's hooks to the screens between battles: the inventory, the gear shop,
// the daily award, the achievements, the rating prompt and the inventory's enlargement.
void installProgressionScreenHooks();
