#include "engine/time/frame_pacer.h"

#include <algorithm>

namespace engine {

FramePacer::FramePacer(int refreshHz) : period_(1000000 / (refreshHz > 0 ? refreshHz : 60)) {}

int64_t FramePacer::afterPresent(int64_t nowUs, bool still, bool shown) {
    if (start_ < 0) return 0;
    const int64_t busy = nowUs - start_;
    if (probed_ < kProbeFrames && !still && shown) {
        ++probed_;
        if (busy >= period_ * 3 / 4) ++longFrames_;
        vsync_ = longFrames_ * 2 > probed_;
    }
    int64_t target = 0;
    if (still) {
        // With vsync the present lands on the next display period after the sleep, so the sleep
        // ends half a period early: the frame then shows on the period the cap names.
        target = std::max(kStillPeriodUs, period_);
        if (vsync_ && shown) target -= period_ / 2;
    } else if (!vsync_ || probed_ < kProbeFrames || !shown) {
        target = period_;
    }
    const int64_t sleep = std::max<int64_t>(target - busy, 0);
    return sleep;
}

void FramePacer::frameStarted(int64_t nowUs) { start_ = nowUs; }

}  // namespace engine
