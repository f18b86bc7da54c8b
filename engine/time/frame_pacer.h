#pragma once
// Paces a window's frame loop. Vsync is asked for, but some displays ignore it (Xvfb, a software
// GL), and a loop left unpaced there spins a core; still screens need no more than 30 frames a
// second. Times are microseconds of a monotonic clock the caller reads, so tests run without sleeping.

#include <cstdint>

namespace engine {

class FramePacer {
public:
    /// `refreshHz`: the display's rate (0 or less: 60).
    explicit FramePacer(int refreshHz);

    /// Called after each present, at `nowUs`, with whether the frame just shown is still (see
    /// Engine::stillFrames) and whether it was presented at all (`shown` false: the window kept the
    /// frame before, so nothing waited for the display). Returns how long to sleep before the next
    /// frame starts, in microseconds; call frameStarted once the sleep is over.
    int64_t afterPresent(int64_t nowUs, bool still, bool shown = true);
    void frameStarted(int64_t nowUs);

    /// Whether presents have been seen to wait for the display (known after the first frames).
    bool vsyncHonoured() const { return vsync_; }
    int64_t periodUs() const { return period_; }
    static constexpr int64_t kStillPeriodUs = 1000000 / 30;

private:
    int64_t period_;
    int64_t start_ = -1;  // when the frame being shown started
    bool vsync_ = false;
    // Vsync is judged from the first moving frames: most of them taking at least most of a display
    // period means the present waits for it.
    int probed_ = 0, longFrames_ = 0;
    static constexpr int kProbeFrames = 30;
};

}  // namespace engine
