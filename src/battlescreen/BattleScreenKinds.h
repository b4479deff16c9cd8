#pragma once
// The battle screen's node kinds that descriptions name by type, and the callback
// names its classes offer the descriptions they load into themselves.
class Factory;

void bookBattleScreenKinds(Factory& factory);
