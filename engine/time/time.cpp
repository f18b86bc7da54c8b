#include "engine/time/time.h"

#include <algorithm>

namespace engine {

int Time::beginFrame(int64_t realDeltaUs) {
    ++frame_;
    realDeltaUs_ = std::max<int64_t>(realDeltaUs, 0);
    realUs_ += realDeltaUs_;
    const double scaled = double(realDeltaUs_) * double(timeScale_) + scaledRemainder_;
    int64_t gameDelta = int64_t(scaled);
    scaledRemainder_ = scaled - double(gameDelta);
    gameDelta = std::min(gameDelta, kMaxGameDeltaUs);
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
