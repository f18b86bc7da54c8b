#include "engine/render/dynamic_resolution.h"

#include <algorithm>
#include <cmath>

namespace engine {

DynamicResolution::DynamicResolution(std::vector<float> ratios, double targetFps)
    : targetUs_(int64_t(std::llround(1e6 / std::max(1.0, targetFps)))) {
    for (float r : ratios)
        if (r > 0 && (ratios_.empty() || r < ratios_.back())) ratios_.push_back(r);
    if (ratios_.empty()) ratios_.push_back(1);
    settled_ = ratios_.size() == 1;
}

void DynamicResolution::restartWindow() {
    window_.clear();
    windowUs_ = 0;
    skip_ = kSkipFrames;
}

void DynamicResolution::interrupt() { restartWindow(); }

std::optional<float> DynamicResolution::frame(int64_t intervalUs) {
    if (settled_) return std::nullopt;
    // A gap longer than a whole window is a stop (a stall, a throttled tab), not a frame rate.
    if (intervalUs >= kWindowUs || intervalUs <= 0) {
        restartWindow();
        return std::nullopt;
    }
    if (skip_ > 0) {
        --skip_;
        return std::nullopt;
    }
    window_.push_back(intervalUs);
    windowUs_ += intervalUs;
    if (windowUs_ < kWindowUs) return std::nullopt;

    // The median: one long frame (a picture decoded on first use, a label rendered, a collection)
    // does not make a slow device, and half the frames late does.
    auto mid = window_.begin() + std::ptrdiff_t(window_.size() / 2);
    std::nth_element(window_.begin(), mid, window_.end());
    const int64_t median = *mid;
    lastMedian_ = median;
    restartWindow();
    skip_ = 0;

    // A step is judged on the windows after it: one of kJudgeWindows faster by kMinGain shows it
    // helped (one alone may be a heavier screen, or a busy moment).
    if (judging_ > 0) {
        if (double(median) > double(beforeStep_) * (1.0 - kMinGain)) {
            if (--judging_ == 0) settled_ = true;
            return std::nullopt;
        }
        judging_ = 0;
    }
    if (median <= targetUs_) return std::nullopt;
    beforeStep_ = median;
    judging_ = kJudgeWindows;
    ++at_;
    steps_.push_back(ratios_[at_]);
    if (at_ + 1 == ratios_.size()) settled_ = true;
    restartWindow();
    return ratios_[at_];
}

}  // namespace engine
