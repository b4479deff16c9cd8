#include "battle/TargetIndex.h"

#include <algorithm>
#include <cmath>

namespace {

// Ranges beyond this reach every cell anyway; above it the box is not worth computing.
constexpr double kWholeGrid = 1.0e6;
// Grids larger than this many cells a side gain nothing and cost memory.
constexpr int kMaxCellsPerSide = 4096;

int cellsAlong(float length, double cellSize) {
    if (!(length > 0) || !std::isfinite(length)) return 1;
    const double cells = std::ceil(static_cast<double>(length) / cellSize);
    return static_cast<int>(std::clamp(cells, 1.0, static_cast<double>(kMaxCellsPerSide)));
}

bool bySequence(const auto& a, const auto& b) { return a.sequence < b.sequence; }

}  // namespace

TargetIndex::~TargetIndex() { clear(); }

int TargetIndex::bucketOf(int side) { return side >= 0 && side < kBuckets - 1 ? side : kBuckets - 1; }

int TargetIndex::sideOf(const Unit& unit) { return static_cast<int>(unit.getType()) >> 8; }

int TargetIndex::column(double x) const {
    // NaN and everything left of the area fall into the first column.
    if (!(x >= 0)) return 0;
    const double c = std::floor(x / _cellSize);
    return c >= _columns ? _columns - 1 : static_cast<int>(c);
}

int TargetIndex::row(double y) const {
    if (!(y >= 0)) return 0;
    const double r = std::floor(y / _cellSize);
    return r >= _rows ? _rows - 1 : static_cast<int>(r);
}

size_t TargetIndex::cellOf(const bw::Vec2& position) const {
    return static_cast<size_t>(row(position.y)) * static_cast<size_t>(_columns) +
           static_cast<size_t>(column(position.x));
}

void TargetIndex::reset(const bw::Size& area) {
    clear();
    _area = area;
    _columns = cellsAlong(area.width, _cellSize);
    _rows = cellsAlong(area.height, _cellSize);
    _cellCount = static_cast<size_t>(_columns) * static_cast<size_t>(_rows);
    _cells.assign(kBuckets * _cellCount, Cell());
}

void TargetIndex::file(int bucket, size_t index, Unit* unit) {
    Cell& c = cell(bucket, index);
    const Entry entry{unit->getBoardSequence(), unit};
    // Units mostly join a cell as the newest of it: new units, and walkers entering the
    // next cell of their road in their marching order.
    if (c.empty() || c.back().sequence < entry.sequence)
        c.push_back(entry);
    else
        c.insert(std::upper_bound(c.begin(), c.end(), entry, bySequence<Entry, Entry>), entry);
}

bool TargetIndex::unfile(int bucket, size_t index, const Unit* unit) {
    Cell& c = cell(bucket, index);
    const Entry key{unit->getBoardSequence(), nullptr};
    for (auto it = std::lower_bound(c.begin(), c.end(), key, bySequence<Entry, Entry>);
         it != c.end() && it->sequence == key.sequence; ++it) {
        if (it->unit != unit) continue;
        c.erase(it);
        return true;
    }
    return false;
}

void TargetIndex::insert(Unit* unit) {
    if (!unit || unit->getBoardWatcher() == this) return;
    file(bucketOf(sideOf(*unit)), cellOf(unit->getPosition()), unit);
    unit->setBoardWatcher(this);
    ++_count;
}

bool TargetIndex::erase(Unit* unit) {
    if (!unit || unit->getBoardWatcher() != this) return false;
    if (!unfile(bucketOf(sideOf(*unit)), cellOf(unit->getPosition()), unit)) return false;
    unit->setBoardWatcher(nullptr);
    --_count;
    return true;
}

void TargetIndex::clear() {
    for (Cell& c : _cells) {
        for (const Entry& entry : c) entry.unit->setBoardWatcher(nullptr);
        c.clear();
    }
    _count = 0;
}

const std::vector<Unit*>& TargetIndex::query(const bw::Vec2& center, float radius, int excludedSide) {
    _found.clear();
    _gathered.clear();
    // Nothing lies within a NaN range or around a NaN point.
    if (std::isnan(center.x) || std::isnan(center.y) || std::isnan(radius)) return _found;
    // The range test squares the radius, so a negative one reaches as far as its size.
    const double reach = std::fabs(static_cast<double>(radius));
    int c0 = 0, c1 = _columns - 1, r0 = 0, r1 = _rows - 1;
    const bool boxed = reach < kWholeGrid;
    double left = 0, right = 0, bottom = 0, top = 0;
    if (boxed) {
        // Padded well beyond the rounding of the single-precision range test.
        const double padX = reach * 1.001 + 1.0;
        const double padY = padX / 1.5 + 1.0;
        left = center.x - padX;
        right = center.x + padX;
        bottom = center.y - padY;
        top = center.y + padY;
        c0 = column(left);
        c1 = column(right);
        r0 = row(bottom);
        r1 = row(top);
    }
    const int skipped = excludedSide == kAllSides ? -1 : (excludedSide >= 0 && excludedSide < kBuckets - 1 ? excludedSide : -1);
    int filledCells = 0;
    for (int bucket = 0; bucket < kBuckets; ++bucket) {
        if (bucket == skipped) continue;
        for (int r = r0; r <= r1; ++r) {
            const size_t rowStart = static_cast<size_t>(r) * static_cast<size_t>(_columns);
            for (int c = c0; c <= c1; ++c) {
                const Cell& units = cell(bucket, rowStart + static_cast<size_t>(c));
                if (units.empty()) continue;
                ++filledCells;
                if (!boxed) {
                    _gathered.insert(_gathered.end(), units.begin(), units.end());
                    continue;
                }
                // Cells reach beyond the box; what lies outside it cannot be in range.
                for (const Entry& entry : units) {
                    const bw::Vec2& p = entry.unit->getPosition();
                    if (p.x >= left && p.x <= right && p.y >= bottom && p.y <= top) _gathered.push_back(entry);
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

void TargetIndex::unitMoved(Unit& unit, const bw::Vec2& from) {
    const size_t was = cellOf(from);
    const size_t now = cellOf(unit.getPosition());
    if (was == now) return;
    const int bucket = bucketOf(sideOf(unit));
    if (unfile(bucket, was, &unit)) file(bucket, now, &unit);
}

void TargetIndex::unitSideChanged(Unit& unit, int fromSide) {
    const int was = bucketOf(fromSide);
    const int now = bucketOf(sideOf(unit));
    if (was == now) return;
    const size_t index = cellOf(unit.getPosition());
    if (unfile(was, index, &unit)) file(now, index, &unit);
}

bool TargetIndex::consistent() const {
    size_t counted = 0;
    for (int bucket = 0; bucket < kBuckets; ++bucket)
        for (size_t index = 0; index < _cellCount; ++index) {
            const Cell& c = _cells[static_cast<size_t>(bucket) * _cellCount + index];
            for (size_t i = 0; i < c.size(); ++i) {
                const Unit* unit = c[i].unit;
                if (unit->getBoardWatcher() != this || c[i].sequence != unit->getBoardSequence()) return false;
                if (bucketOf(sideOf(*unit)) != bucket || cellOf(unit->getPosition()) != index) return false;
                if (i > 0 && !(c[i - 1].sequence < c[i].sequence)) return false;
            }
            counted += c.size();
        }
    return counted == _count;
}
