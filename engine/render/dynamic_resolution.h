#pragma once
// Picks the pixels per screen point the output is drawn at, from the frame rate the device holds:
// it starts at the sharpest ratio and steps down a ratio when a window of about a second of drawn
// frames runs under the target rate. Steps go one way only: a frame rate held at the display's
// refresh shows no headroom, so there is never evidence that a step up would hold, and a step up
// that missed would be undone, back and forth. A step that did not make the frames faster means
// the pixels were not what held them back (a display or a battery saver capping the rate, a busy
// main thread): stepping stops there rather than blurring the picture for nothing.
// Times are microseconds of the caller's monotonic clock, so tests feed them directly.

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class DynamicResolution {
public:
    /// `ratios`: the ratios to draw at, sharpest first (the first is the one in force); ratios not
    /// below the one before are dropped. One ratio: nothing to choose, it never steps.
    explicit DynamicResolution(std::vector<float> ratios, double targetFps = 55);

    /// One drawn frame `intervalUs` after the one before. Returns the ratio to draw at from now
    /// on when it is time to step down (at most once per window), nothing otherwise.
    std::optional<float> frame(int64_t intervalUs);
    /// The frames stopped (a page hidden, a game suspended): the window under way is dropped, as
    /// the first interval after it is no frame's.
    void interrupt();

    float ratio() const { return ratios_[at_]; }
    /// The ratios stepped to so far, in order.
    const std::vector<float>& steps() const { return steps_; }
    /// No further step will come: the lowest ratio reached, or a step that did not help.
    bool settled() const { return settled_; }
    /// The median frame interval of the last full window (0 before the first).
    int64_t lastMedianUs() const { return lastMedian_; }

    /// Frames of about this long make a window.
    static constexpr int64_t kWindowUs = 1000000;
    /// Intervals not counted after a start, a step or an interruption (the step's own re-render).
    static constexpr int kSkipFrames = 3;
    /// A step must shorten the median interval by this share, in one of the windows after it, to
    /// have helped.
    static constexpr double kMinGain = 0.1;
    static constexpr int kJudgeWindows = 2;

private:
    void restartWindow();

    std::vector<float> ratios_;
    size_t at_ = 0;
    int64_t targetUs_;
    std::vector<int64_t> window_;
    int64_t windowUs_ = 0;
    int skip_ = kSkipFrames;
    int64_t lastMedian_ = 0;
    int64_t beforeStep_ = 0;  // the median that made the last step
    int judging_ = 0;         // windows left to show the last step helped
    bool settled_ = false;
    std::vector<float> steps_;
};

}  // namespace engine
