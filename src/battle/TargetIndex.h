#pragma once
// Where the board's live units stand: a uniform grid over the game area, one set of cells
// per side, each cell listing its units by board sequence. It only narrows the search:
// a range query hands back every unit of the asked sides whose cell meets the bounding
// box of the ellipse, in board sequence (which is board order), and the caller applies
// the full tests to them. So a query chooses exactly what a walk over the whole board
// would, at the cost of the units near the shooter instead of all of them.
//
// The index watches its units (UnitBoardWatcher): moves and changes of side re-file them
// at once, so it is exact at every moment of the frame, also while area damage runs in
// the middle of the units' updates.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/Unit.h"
#include "engine/Geometry.h"

class TargetIndex final : public UnitBoardWatcher {
public:
    // No side excluded from a query.
    static constexpr int kAllSides = -1;

    TargetIndex() = default;
    ~TargetIndex();
    TargetIndex(const TargetIndex&) = delete;
    TargetIndex& operator=(const TargetIndex&) = delete;

    // Empties the index and lays its cells over [0, width) x [0, height); positions
    // outside (or an empty area) fall into the border cells.
    void reset(const bw::Size& area);
    const bw::Size& area() const { return _area; }
    // Files a unit (its board sequence already given) and watches it.
    void insert(Unit* unit);
    // Takes a unit out and stops watching it; false when it was not filed.
    bool erase(Unit* unit);
    // Takes every unit out.
    void clear();
    size_t size() const { return _count; }

    // The units of every side but `excludedSide` whose cells meet the bounding box of the
    // ellipse of `radius` around `center`, by board sequence. Valid until the next change
    // of the index.
    const std::vector<Unit*>& query(const bw::Vec2& center, float radius, int excludedSide);
    // How many cells that query would look into: those of the box in every asked side
    // that has units at all. Lets a caller with few units walk them instead.
    size_t cellsToVisit(const bw::Vec2& center, float radius, int excludedSide) const;

    // True when every unit is filed in the cell and side bucket its position and type
    // give, and every cell is in sequence order (for tests).
    bool consistent() const;

    // -- UnitBoardWatcher --
    void unitMoved(Unit& unit, const bw::Vec2& from) override;
    void unitSideChanged(Unit& unit, int fromSide) override;

private:
    struct Entry {
        uint64_t sequence;
        Unit* unit;
    };
    using Cell = std::vector<Entry>;

    // Sides 0, 1 and 2 each have their cells; every other side shares the last set.
    static constexpr int kBuckets = 4;
    // The cells a query looks at, and the box (when `boxed`) a unit must stand in.
    struct Box {
        int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
        bool boxed = false;
        double left = 0, right = 0, bottom = 0, top = 0;
    };
    // False for a NaN center or radius, which reach nothing.
    bool boxOf(const bw::Vec2& center, float radius, Box& box) const;
    static int skippedBucket(int excludedSide);
    static int bucketOf(int side);
    static int sideOf(const Unit& unit);
    int column(double x) const;
    int row(double y) const;
    size_t cellOf(const bw::Vec2& position) const;
    Cell& cell(int bucket, size_t index) { return _cells[static_cast<size_t>(bucket) * _cellCount + index]; }
    // Files the unit and tells it the bounds of its cell, within which it moves unheard.
    void file(int bucket, size_t index, Unit* unit);
    void quietInCell(Unit& unit, size_t index) const;
    bool unfile(int bucket, size_t index, const Unit* unit);

    bw::Size _area;
    double _cellSize = 64.0;
    // Its inverse, exact for a power of two: filing multiplies instead of dividing.
    double _perCell = 1.0 / 64.0;
    int _columns = 1, _rows = 1;
    size_t _cellCount = 1;
    std::vector<Cell> _cells = std::vector<Cell>(kBuckets);
    size_t _count = 0;
    // Units filed per side bucket: an empty side costs a query nothing.
    size_t _bucketCount[kBuckets] = {};
    // The query's working lists, kept to spare the allocations.
    std::vector<Entry> _gathered;
    std::vector<Unit*> _found;
};
