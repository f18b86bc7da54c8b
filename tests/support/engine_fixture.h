#pragma once
// A whole engine per test: in-memory store, recorded audio, and an empty assets folder of its own
// that the test may write templates and data into. Frames advance by exact microseconds.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace quorl_test {

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    /// An engine over an existing assets folder (such as the game's own), which is left alone.
    explicit EngineTest(const std::filesystem::path& assets);
    ~EngineTest() override;

    engine::Engine& eng() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }

    /// Runs `n` frames of exactly 1/60 s each on average: deltas of 16666 or 16667 µs, so that 60
    /// frames are exactly one second.
    void frames(int n);
    /// Runs one frame of exactly `us` microseconds.
    void stepUs(int64_t us);
    /// Runs frames of 1/60 s until `us` microseconds of real time have passed since this fixture
    /// started (the last frame may overshoot); returns how many frames ran.
    int framesUntilRealUs(int64_t us);

    /// Writes `text` to `relative` under the assets folder (creating folders) and returns the path.
    std::filesystem::path writeAsset(const std::string& relative, const std::string& text);
    const std::filesystem::path& assets() const { return assets_; }

private:
    std::filesystem::path assets_;
    bool ownsAssets_ = true;
    std::unique_ptr<engine::Engine> engine_;
    int64_t sixtiethFrames_ = 0;  // frames run by frames(), for their exact 1/60 s rounding
};

}  // namespace quorl_test
