#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Finds the boxes that may touch a given one, in time that grows with the boxes near it rather
/// than with all of them. A uniform grid: each box goes in the cell of its centre, the cells a little
/// wider than the widest box, so two boxes that touch sit in the same or neighbouring cells. Boxes
/// far wider than most, or not finite, are kept aside: they meet every box. It never misses a box
/// that touches; it may name some that do not. Its buffers are kept from one build to the next: once
/// they have grown to the crowd, a build allocates nothing.
class BroadPhase {
public:
    struct Box {
        Vec2 center;
        Vec2 half;  // half the width and height; a negative one counts by its size
    };
    /// Forgets the boxes; `add` then numbers the new ones from 0.
    void clear() { boxes_.clear(); }
    void add(const Box& b) { boxes_.push_back(b); }
    /// Files the boxes added since `clear` into the grid.
    void build();
    /// Calls `near(j)` once for every box j other than `i` that may touch box i.
    template <class F>
    void near(uint32_t i, F&& near) const;

private:
    struct Cell {
        int32_t x, y;
        bool operator==(const Cell&) const = default;
    };
    uint32_t bucketOf(Cell c) const;

    std::vector<Box> boxes_;
    std::vector<float> extents_;      // scratch for the typical box size
    std::vector<Cell> cells_;         // per box: its cell
    std::vector<uint8_t> aside_;      // per box: 1 when kept aside
    std::vector<uint32_t> outliers_;  // the boxes kept aside
    std::vector<uint32_t> starts_;    // per bucket: where its boxes begin in `sorted_`
    std::vector<uint32_t> sorted_;    // the boxes in the grid, by bucket
    uint32_t mask_ = 0;
};

template <class F>
void BroadPhase::near(uint32_t i, F&& near) const {
    const auto n = uint32_t(boxes_.size());
    if (aside_[i]) {
        for (uint32_t j = 0; j < n; ++j)
            if (j != i) near(j);
        return;
    }
    const Cell home = cells_[i];
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const Cell c{home.x + dx, home.y + dy};
            const uint32_t b = bucketOf(c);
            // A box lives in one cell, so matching the cell (not only the bucket) names it once
            // however the nine cells share buckets.
            for (uint32_t k = starts_[b], end = starts_[b + 1]; k < end; ++k)
                if (const uint32_t j = sorted_[k]; j != i && cells_[j] == c) near(j);
        }
    for (const uint32_t j : outliers_) near(j);
}

}  // namespace engine
