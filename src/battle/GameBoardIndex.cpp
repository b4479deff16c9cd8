// The board's list of live units and the spatial index that mirrors it.
#include "battle/GameBoard.h"

void GameBoard::appendUnit(const UnitPointer& unit) {
    // A unit listed twice keeps one filing, under its newest number.
    if (_indexLive) _index.erase(unit.get());
    unit->setBoardSequence(++_nextSequence);
    _units.push_back(unit);
    if (_indexLive) _index.insert(unit.get());
}

void GameBoard::syncTargetIndex() {
    // Kept only while the board is crowded enough for it to pay: keeping every move filed
    // costs more than walking a few dozen units. Half the size again before it is let go,
    // so that a board near the size does not file and unfile on every few frames.
    const size_t units = _units.size();
    const bool live = _useIndex && (_indexLive ? 2 * units >= _indexFrom : units >= _indexFrom);
    if (live != _indexLive) {
        _indexLive = live;
        _index.clear();
        if (!live) return;
        _index.reset(_host.getGameArea());
        for (const UnitPointer& unit : _units) _index.insert(unit.get());
        return;
    }
    if (!_indexLive) return;
    const bw::Size area = _host.getGameArea();
    if (area == _index.area()) return;
    // The level's map size arrives after its first units: every live unit is filed again.
    _index.reset(area);
    for (const UnitPointer& unit : _units) _index.insert(unit.get());
}

void GameBoard::setTargetingIndex(bool on) {
    if (on == _useIndex) return;
    _useIndex = on;
    syncTargetIndex();
}

void GameBoard::setTargetingIndexFrom(size_t units) {
    _indexFrom = units;
    syncTargetIndex();
}
