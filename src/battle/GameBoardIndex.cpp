// The board's list of live units and the spatial index that mirrors it.
#include "battle/GameBoard.h"

void GameBoard::appendUnit(const UnitPointer& unit) {
    // A unit listed twice keeps one filing, under its newest number.
    if (_useIndex) _index.erase(unit.get());
    unit->setBoardSequence(++_nextSequence);
    _units.push_back(unit);
    if (_useIndex) _index.insert(unit.get());
}

void GameBoard::syncTargetIndex() {
    const bw::Size area = _host.getGameArea();
    if (area == _index.area()) return;
    // The level's map size arrives after its first units: every live unit is filed again.
    _index.reset(area);
    for (const UnitPointer& unit : _units) _index.insert(unit.get());
}

void GameBoard::setTargetingIndex(bool on) {
    if (on == _useIndex) return;
    _useIndex = on;
    _index.clear();
    if (!on) return;
    _index.reset(_host.getGameArea());
    for (const UnitPointer& unit : _units) _index.insert(unit.get());
}
