#include "engine/physics/broad_phase.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {
// A box more than this many times the typical box's size is kept aside rather than widening every
// cell for it.
constexpr float kOutlierRatio = 4.0f;
// Cells are this much wider than the widest box in the grid, so rounding at a cell's edge never
// puts two touching boxes two cells apart.
constexpr float kCellMargin = 1.01f;
// Cell coordinates stay well inside int32, their neighbours included.
constexpr float kMaxCell = 1e9f;

float extentOf(const BroadPhase::Box& b) { return 2 * std::max(std::abs(b.half.x), std::abs(b.half.y)); }
bool finite(const BroadPhase::Box& b) {
    return std::isfinite(b.center.x) && std::isfinite(b.center.y) && std::isfinite(b.half.x) &&
           std::isfinite(b.half.y);
}
}  // namespace

uint32_t BroadPhase::bucketOf(Cell c) const {
    uint32_t h = uint32_t(c.x) * 0x9E3779B1u ^ uint32_t(c.y) * 0x85EBCA77u;
    h ^= h >> 15;
    return h & mask_;
}

void BroadPhase::build() {
    const std::vector<Box>& boxes = boxes_;
    const size_t n = boxes.size();
    cells_.resize(n);
    aside_.assign(n, 0);
    outliers_.clear();

    // The cell size: the widest box that is not far wider than the typical (median) one.
    extents_.clear();
    for (const Box& b : boxes)
        if (finite(b)) extents_.push_back(extentOf(b));
    float limit = 0;
    if (!extents_.empty()) {
        auto mid = extents_.begin() + std::ptrdiff_t(extents_.size() / 2);
        std::nth_element(extents_.begin(), mid, extents_.end());
        limit = *mid * kOutlierRatio;
        if (limit <= 0) limit = *std::max_element(extents_.begin(), extents_.end());
    }
    float widest = 0;
    for (size_t i = 0; i < n; ++i) {
        const float e = finite(boxes[i]) ? extentOf(boxes[i]) : 0;
        if (!finite(boxes[i]) || e > limit)
            aside_[i] = 1;
        else
            widest = std::max(widest, e);
    }
    const float cell = widest > 0 ? widest * kCellMargin : 1.0f;

    size_t inGrid = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!aside_[i]) {
            const float cx = std::floor(boxes[i].center.x / cell);
            const float cy = std::floor(boxes[i].center.y / cell);
            if (std::abs(cx) < kMaxCell && std::abs(cy) < kMaxCell) {
                cells_[i] = {int32_t(cx), int32_t(cy)};
                ++inGrid;
                continue;
            }
            aside_[i] = 1;  // too far out for a cell number
        }
        outliers_.push_back(uint32_t(i));
    }

    // Buckets: at least twice as many as boxes, so few cells share one. Counted, then filled from
    // the back, which leaves each bucket's boxes in ascending order.
    const uint32_t buckets = std::bit_ceil(uint32_t(std::max<size_t>(16, 2 * inGrid)));
    mask_ = buckets - 1;
    starts_.assign(buckets + 1, 0);
    for (size_t i = 0; i < n; ++i)
        if (!aside_[i]) ++starts_[bucketOf(cells_[i])];
    uint32_t sum = 0;
    for (auto& s : starts_) s = sum += s;
    sorted_.resize(inGrid);
    for (size_t i = n; i-- > 0;)
        if (!aside_[i]) sorted_[--starts_[bucketOf(cells_[i])]] = uint32_t(i);
}

}  // namespace engine
