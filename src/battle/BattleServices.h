#pragma once
// Every process-wide service a battle reads or changes (the save, the document cache,
// the macros, the balance database, the counters, the level and tower catalogues, the
// wave generator, the equipment and the achievements), brought back to the state of a
// new process that has just opened the save in the current writable folder and reads
// its content from the current search paths. Used between battles of the simulator and
// between tests.
void resetBattleServices();
