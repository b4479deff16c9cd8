/*
 * Files units in a flat array of cells, ordered by side bucket, then row, then column, and answers
 * range queries from the cells a padded box touches. Inserting a unit makes the index its watcher;
 * from then on the unit's reports of moves and side changes carry it from cell to cell. Removal
 * looks in the cell computed from a position and a side, so these must be the ones the unit was
 * last filed under. The units are held by plain pointer and must stay alive while filed.
 */
#include "battle/TargetIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Ranges beyond this reach every cell anyway; above it the box is not worth computing.
constexpr double kWholeGrid = 1.0e6;
// Grids larger than this many cells a side gain nothing and cost memory.
constexpr int kMaxCellsPerSide = 4096;

// Rounds up so that a partial cell at the far edge is covered: a length of 1000 with cells of 64
// gives 15.6, so 16. Zero, negative, NaN and infinite lengths give one cell.
int cellsAlong(float length, double cellSize) {
    if (!(length > 0) || !std::isfinite(length)) return 1;
    const double cells = std::ceil(static_cast<double>(length) / cellSize);
    return static_cast<int>(std::clamp(cells, 1.0, static_cast<double>(kMaxCellsPerSide)));
}

bool bySequence(const auto& a, const auto& b) { return a.sequence < b.sequence; }

}  // namespace

// A unit that outlives the index must not keep it as its watcher.
TargetIndex::~TargetIndex() { clear(); }

int TargetIndex::bucketOf(int side) { return side >= 0 && side < kBuckets - 1 ? side : kBuckets - 1; }

// The side is what stands above the low eight bits of the type: 0x0203 gives side 2.
int TargetIndex::sideOf(const Unit& unit) { return static_cast<int>(unit.getType()) >> 8; }

int TargetIndex::column(double x) const {
    // NaN and everything left of the area fall into the first column.
    if (!(x >= 0)) return 0;
    const double c = std::floor(x * _perCell);
    // Compared as a double before the cast, since converting an infinite or huge value to int is
    // undefined. An x of 130 gives 2.03, so column 2.
    return c >= _columns ? _columns - 1 : static_cast<int>(c);
}

int TargetIndex::row(double y) const {
    if (!(y >= 0)) return 0;
    const double r = std::floor(y * _perCell);
    return r >= _rows ? _rows - 1 : static_cast<int>(r);
}

// Row by row: row 2, column 3 in a grid of 16 columns is cell 35.
size_t TargetIndex::cellOf(const bw::Vec2& position) const {
    return static_cast<size_t>(row(position.y)) * static_cast<size_t>(_columns) +
           static_cast<size_t>(column(position.x));
}

void TargetIndex::reset(const bw::Size& area) {
    // Must come before the cells are replaced, or the dropped units would still name this index as
    // their watcher. They are not filed again here; the caller inserts them anew.
    clear();
    _area = area;
    _columns = cellsAlong(area.width, _cellSize);
    _rows = cellsAlong(area.height, _cellSize);
    _cellCount = static_cast<size_t>(_columns) * static_cast<size_t>(_rows);
    _cells.assign(kBuckets * _cellCount, Cell());
}

void TargetIndex::file(int bucket, size_t index, Unit* unit) {
    Cell& c = cell(bucket, index);
    // The sequence is copied, and unfile() searches by it, so a unit's sequence must not change
    // while it is filed.
    const Entry entry{unit->getBoardSequence(), unit};
    // Units mostly join a cell as the newest of it: new units, and walkers entering the
    // next cell of their road in their marching order.
    ++_bucketCount[bucket];
    if (c.empty() || c.back().sequence < entry.sequence)
        c.push_back(entry);
    else
        c.insert(std::upper_bound(c.begin(), c.end(), entry, bySequence<Entry, Entry>), entry);
    // Needed on each filing: with the bounds of its former cell the unit would report the wrong
    // moves.
    quietInCell(*unit, index);
}

void TargetIndex::quietInCell(Unit& unit, size_t index) const {
    // The positions column() and row() send to this cell: the border cells reach out to
    // infinity; NaN, which they send to the first cell, is left to unitMoved.
    constexpr float kFar = std::numeric_limits<float>::infinity();
    // Undoes cellOf(): with 16 columns, cell 35 is column 3, row 2, which spans x from 192 to 256
    // and y from 128 to 192.
    const int c = static_cast<int>(index % static_cast<size_t>(_columns));
    const int r = static_cast<int>(index / static_cast<size_t>(_columns));
    const float size = static_cast<float>(_cellSize);
    unit.setBoardQuietBox(c == 0 ? -kFar : static_cast<float>(c) * size,
                          c == _columns - 1 ? kFar : static_cast<float>(c + 1) * size,
                          r == 0 ? -kFar : static_cast<float>(r) * size,
                          r == _rows - 1 ? kFar : static_cast<float>(r + 1) * size);
}

// Binary search finds the first entry with the unit's sequence, then the pointer decides among
// equals. When the unit is not in this cell, nothing changes and the count stays.
bool TargetIndex::unfile(int bucket, size_t index, const Unit* unit) {
    Cell& c = cell(bucket, index);
    const Entry key{unit->getBoardSequence(), nullptr};
    for (auto it = std::lower_bound(c.begin(), c.end(), key, bySequence<Entry, Entry>);
         it != c.end() && it->sequence == key.sequence; ++it) {
        if (it->unit != unit) continue;
        c.erase(it);
        --_bucketCount[bucket];
        return true;
    }
    return false;
}

void TargetIndex::insert(Unit* unit) {
    // A second insert of the same unit is ignored, so it is neither listed nor counted twice.
    if (!unit || unit->getBoardWatcher() == this) return;
    unit->setBoardWatcher(this);
    file(bucketOf(sideOf(*unit)), cellOf(unit->getPosition()), unit);
    ++_count;
}

bool TargetIndex::erase(Unit* unit) {
    if (!unit || unit->getBoardWatcher() != this) return false;
    // The watcher and the total are touched only after the entry is gone, so a failed search
    // leaves both as they were.
    if (!unfile(bucketOf(sideOf(*unit)), cellOf(unit->getPosition()), unit)) return false;
    unit->setBoardWatcher(nullptr);
    --_count;
    return true;
}

// Keeps the grid's dimensions, so units can be inserted again without a reset().
void TargetIndex::clear() {
    for (Cell& c : _cells) {
        for (const Entry& entry : c) entry.unit->setBoardWatcher(nullptr);
        c.clear();
    }
    _count = 0;
    for (size_t& n : _bucketCount) n = 0;
}

bool TargetIndex::boxOf(const bw::Vec2& center, float radius, Box& box) const {
    if (std::isnan(center.x) || std::isnan(center.y) || std::isnan(radius)) return false;
    // The range test squares the radius, so a negative one reaches as far as its size.
    const double reach = std::fabs(static_cast<double>(radius));
    box = Box{0, _columns - 1, 0, _rows - 1, reach < kWholeGrid};
    if (box.boxed) {
        // Padded well beyond the rounding of the single-precision range test.
        const double padX = reach * 1.001 + 1.0;
        // The range test stretches dy by 1.5, so the vertical reach is the radius divided by 1.5;
        // the two factors must change together. A radius of 100 gives padX 101.1 and padY 68.4.
        const double padY = padX / 1.5 + 1.0;
        box.left = center.x - padX;
        box.right = center.x + padX;
        box.bottom = center.y - padY;
        box.top = center.y + padY;
        // Clamped to the grid, so a box wholly outside the area still looks into the border cells,
        // where units standing out there are filed.
        box.c0 = column(box.left);
        box.c1 = column(box.right);
        box.r0 = row(box.bottom);
        box.r1 = row(box.top);
    }
    return true;
}

// The last bucket mixes several sides and cannot be left out as a whole. Excluding side 5
// therefore skips nothing, and the caller's own tests must drop its units.
int TargetIndex::skippedBucket(int excludedSide) {
    return excludedSide >= 0 && excludedSide < kBuckets - 1 ? excludedSide : -1;
}

size_t TargetIndex::cellsToVisit(const bw::Vec2& center, float radius, int excludedSide) const {
    Box box;
    if (!boxOf(center, radius, box)) return 0;
    // Around (100, 100) with radius 100, on a grid large enough, the box covers columns 0 to 3 and
    // rows 0 to 2: 12 cells for each bucket visited.
    const size_t perBucket = static_cast<size_t>(box.c1 - box.c0 + 1) * static_cast<size_t>(box.r1 - box.r0 + 1);
    const int skipped = skippedBucket(excludedSide);
    size_t cells = 0;
    for (int bucket = 0; bucket < kBuckets; ++bucket)
        if (bucket != skipped && _bucketCount[bucket] > 0) cells += perBucket;
    return cells;
}

// The result is a member list that the next query overwrites, so a caller that may trigger another
// query while walking it needs a copy.
const std::vector<Unit*>& TargetIndex::query(const bw::Vec2& center, float radius, int excludedSide) {
    _found.clear();
    _gathered.clear();
    // Nothing lies within a NaN range or around a NaN point.
    Box box;
    if (!boxOf(center, radius, box)) return _found;
    const int skipped = skippedBucket(excludedSide);
    int filledCells = 0;
    for (int bucket = 0; bucket < kBuckets; ++bucket) {
        if (bucket == skipped || _bucketCount[bucket] == 0) continue;
        for (int r = box.r0; r <= box.r1; ++r) {
            const size_t rowStart = static_cast<size_t>(r) * static_cast<size_t>(_columns);
            for (int c = box.c0; c <= box.c1; ++c) {
                const Cell& units = cell(bucket, rowStart + static_cast<size_t>(c));
                if (units.empty()) continue;
                // Counts cells that hold units even if the box then rejects them all; that can
                // cost a needless sort but never loses the order.
                ++filledCells;
                if (!box.boxed) {
                    _gathered.insert(_gathered.end(), units.begin(), units.end());
                    continue;
                }
                // Cells reach beyond the box; what lies outside it cannot be in range.
                for (const Entry& entry : units) {
                    const bw::Vec2& p = entry.unit->getPosition();
                    // A unit at a NaN position fails these comparisons, so a boxed query leaves it
                    // out.
                    if (p.x >= box.left && p.x <= box.right && p.y >= box.bottom && p.y <= box.top)
                        _gathered.push_back(entry);
                }
            }
        }
    }
    // One cell is in sequence already; several are merged into board order.
    if (filledCells > 1) std::sort(_gathered.begin(), _gathered.end(), bySequence<Entry, Entry>);
    _found.reserve(_gathered.size());
    for (const Entry& entry : _gathered) _found.push_back(entry.unit);
    return _found;
}

// Called with the unit already at its new position and `from` still the one it was filed under.
// Going from x = 60 to x = 70 moves it from column 0 to column 1.
void TargetIndex::unitMoved(Unit& unit, const bw::Vec2& from) {
    const size_t was = cellOf(from);
    const size_t now = cellOf(unit.getPosition());
    if (was == now) return;
    const int bucket = bucketOf(sideOf(unit));
    // Filed anew only if it was found in the old cell, so a wrong `from` cannot list the unit
    // twice.
    if (unfile(bucket, was, &unit)) file(bucket, now, &unit);
}

// Expects the new type to be set already and the position to be unchanged. A change from side 3 to
// side 5 stays within the shared bucket and needs no work.
void TargetIndex::unitSideChanged(Unit& unit, int fromSide) {
    const int was = bucketOf(fromSide);
    const int now = bucketOf(sideOf(unit));
    if (was == now) return;
    const size_t index = cellOf(unit.getPosition());
    if (unfile(was, index, &unit)) file(now, index, &unit);
}

bool TargetIndex::consistent() const {
    size_t counted = 0;
    for (int bucket = 0; bucket < kBuckets; ++bucket) {
        size_t inBucket = 0;
        for (size_t index = 0; index < _cellCount; ++index) {
            const Cell& c = _cells[static_cast<size_t>(bucket) * _cellCount + index];
            for (size_t i = 0; i < c.size(); ++i) {
                const Unit* unit = c[i].unit;
                if (unit->getBoardWatcher() != this || c[i].sequence != unit->getBoardSequence()) return false;
                if (bucketOf(sideOf(*unit)) != bucket || cellOf(unit->getPosition()) != index) return false;
                // Strictly rising, so two entries with the same sequence in one cell also count as
                // an error.
                if (i > 0 && !(c[i - 1].sequence < c[i].sequence)) return false;
            }
            counted += c.size();
            inBucket += c.size();
        }
        // The per-bucket counts are checked as well as the total, because a query skips a bucket
        // whose count is 0 and would miss units left in it.
        if (inBucket != _bucketCount[bucket]) return false;
    }
    return counted == _count;
}
