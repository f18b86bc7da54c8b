#include "engine/time/time.h"

#include <algorithm>

namespace engine {

int Time::beginFrame(int64_t realDeltaUs) {
    ++frame_;
    realDeltaUs_ = std::max<int64_t>(realDeltaUs, 0);
    realUs_ += realDeltaUs_;
    const double scaled = double(realDeltaUs_) * double(timeScale_) + scaledRemainder_;
    // Capped before the conversion: a huge or infinite scale must not overflow the integer, and a
    // zero-length frame at an infinite scale (NaN here) moves nothing.
    int64_t gameDelta = 0;
    scaledRemainder_ = 0;
    if (scaled >= double(kMaxGameDeltaUs)) {
        gameDelta = kMaxGameDeltaUs;
    } else if (scaled > 0) {
        gameDelta = int64_t(scaled);
        scaledRemainder_ = scaled - double(gameDelta);
    }
    gameDeltaUs_ = gameDelta;
    gameUs_ += gameDelta;
    accumulatorUs_ += gameDelta;
    int steps = int(accumulatorUs_ / kFixedStepUs);
    if (steps > kMaxStepsPerFrame) {
        steps = kMaxStepsPerFrame;
        accumulatorUs_ %= kFixedStepUs;  // drop what the cap could not run
    } else {
        accumulatorUs_ -= steps * kFixedStepUs;
    }
    return steps;
}

}  // namespace engine
