/*
 * Builds an engine for each test and advances it by chosen amounts of time. The default
 * constructor makes a fresh temporary folder, delegates to the other constructor and then claims
 * the folder, so the destructor deletes it only in that case. writeAsset fills the assets folder,
 * while frames and stepUs feed time to the engine.
 */
#include "tests/support/engine_fixture.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace quorl_test {

namespace {
std::filesystem::path freshTempDir() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "quorl-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    if (info) name += std::string("-") + info->name();
    // Parameterized tests have a slash in their name, which would otherwise make nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

EngineTest::EngineTest() : EngineTest(freshTempDir()) { ownsAssets_ = true; }

EngineTest::EngineTest(const std::filesystem::path& assets) : assets_(assets), ownsAssets_(false) {
    engine::EngineConfig config{};
    config.assets = assets_;
    config.quietLog = true;
    engine_ = std::make_unique<engine::Engine>(config);
}

EngineTest::~EngineTest() {
    engine_.reset();
    std::error_code ec;
    if (ownsAssets_) std::filesystem::remove_all(assets_, ec);
}

void EngineTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Differences of the rounded total keep the error from adding up: the first three frames
        // take 16666, 16667 and 16667 µs, and the first 60 take 1000000.
        const int64_t before = sixtiethFrames_ * 1000000 / 60;
        ++sixtiethFrames_;
        engine_->frame(sixtiethFrames_ * 1000000 / 60 - before);
    }
}

void EngineTest::stepUs(int64_t us) { engine_->frame(us); }

int EngineTest::framesUntilRealUs(int64_t us) {
    int n = 0;
    while (engine_->time().realUs() < us) {
        frames(1);
        ++n;
    }
    return n;
}

std::filesystem::path EngineTest::writeAsset(const std::string& relative, const std::string& text) {
    const auto file = assets_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    return file;
}

}  // namespace quorl_test
