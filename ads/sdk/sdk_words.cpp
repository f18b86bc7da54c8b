/*
 * Picks the language of the ad texts from the engine's resource suffix, and gathers the fixed and
 * product words into one compile-time table.
 */
#include "ads/sdk/sdk_words.h"

#include <array>

#include "engine/engine.h"

namespace adsdk {

namespace {
constexpr auto kAll = [] {
    using namespace words;
    // Three products give 10 + 3 * 3 = 19 entries; another fixed word needs both tens raised.
    std::array<Words, 10 + 3 * std::size(kProducts)> all{TestAd,           Ad,     Sponsored,        SponsoredRewarded,
                                                         RewardIn,         RewardEarned, Rating, BannerAdvertiser,
                                                         BannerTagline,    BannerOpen};
    size_t i = 10;
    for (const Product& p : kProducts) {
        all[i++] = p.name;
        all[i++] = p.tagline;
        all[i++] = p.action;
    }
    return all;
}();
}  // namespace

bool chinese(engine::Engine& engine) { return engine.resources().localisedSuffix() == "_cn"; }

std::string initial(std::string_view s) {
    // Continuation bytes of UTF-8 look like 10xxxxxx, so the cut never splits a character: "气泡莓"
    // yields the three bytes of "气".
    size_t n = s.empty() ? 0 : 1;
    while (n < s.size() && (uint8_t(s[n]) & 0xC0) == 0x80) ++n;
    return std::string(s.substr(0, n));
}

std::string rewardIn(engine::Engine& engine, int64_t seconds) {
    return chinese(engine) ? std::to_string(seconds) + words::RewardIn.cn : words::RewardIn.en + std::to_string(seconds);
}

std::span<const Words> allWords() { return kAll; }

}  // namespace adsdk
