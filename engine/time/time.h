#pragma once
#include <cstdint>

namespace engine {

/// The frame clock, in integer microseconds so tests are exact. Game time advances by real time
/// times the time scale (0 freezes it); physics runs in fixed steps of 0.02 s of game time.
class Time {
public:
    static constexpr int64_t kFixedStepUs = 20000;
    static constexpr int kMaxStepsPerFrame = 8;         // a stall cannot spiral into ever more steps
    static constexpr int64_t kMaxGameDeltaUs = 250000;  // one frame moves game time at most 0.25 s

    /// Starts a frame that took `realDeltaUs` of real time; returns the physics steps to run.
    int beginFrame(int64_t realDeltaUs);

    float timeScale() const { return timeScale_; }
    /// Negative and NaN scales freeze time (0).
    void setTimeScale(float s) { timeScale_ = s > 0 ? s : 0; }

    int64_t realUs() const { return realUs_; }
    int64_t gameUs() const { return gameUs_; }
    uint64_t frame() const { return frame_; }
    /// This frame's deltas in seconds.
    int64_t gameDeltaUs() const { return gameDeltaUs_; }
    int64_t realDeltaUs() const { return realDeltaUs_; }
    float deltaTime() const { return float(gameDeltaUs_) * 1e-6f; }
    float unscaledDeltaTime() const { return float(realDeltaUs_) * 1e-6f; }
    static constexpr float fixedDeltaTime() { return float(kFixedStepUs) * 1e-6f; }
    double realSeconds() const { return double(realUs_) * 1e-6; }
    double gameSeconds() const { return double(gameUs_) * 1e-6; }

private:
    int64_t realUs_ = 0, gameUs_ = 0;
    int64_t realDeltaUs_ = 0, gameDeltaUs_ = 0;
    int64_t accumulatorUs_ = 0;
    double scaledRemainder_ = 0;  // sub-microsecond part of real × scale carried to the next frame
    uint64_t frame_ = 0;
    float timeScale_ = 1;
};

inline int64_t secondsToUs(double s) { return int64_t(s * 1e6 + (s >= 0 ? 0.5 : -0.5)); }

}  // namespace engine
