#pragma once
// The battle screen's node kinds that descriptions name by type.
class Factory;

void bookBattleScreenKinds(Factory& factory);
