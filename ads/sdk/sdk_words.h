#pragma once
// What the simulated ads say, in English and Chinese. Like a network serving creatives in the
// device's language, the SDK speaks the game's: the engine's picture-language suffix ("_cn").

#include <span>
#include <string>
#include <string_view>

#include "ads/sdk/sdk_ui.h"

namespace engine {
class Engine;
}

namespace adsdk {

struct Words {
    const char* en;
    const char* cn;
    bool is(std::string_view text) const { return text == en || text == cn; }
};

namespace words {
inline constexpr Words TestAd{"Test ad", "测试广告"};
inline constexpr Words Ad{"Ad", "广告"};  // an interstitial's pill, the banner's badge
inline constexpr Words Sponsored{"Sponsored", "赞助内容"};
inline constexpr Words SponsoredRewarded{"Sponsored · watch to earn your reward", "赞助内容 · 看完即可领取奖励"};
inline constexpr Words RewardIn{"Reward in ", " 秒后获得奖励"};  // English before the seconds, Chinese after
inline constexpr Words RewardEarned{"Reward earned", "已获得奖励"};
inline constexpr Words Rating{"★★★★★  4.8  ·  120k ratings", "★★★★★  4.8  ·  12万条评分"};
inline constexpr Words BannerAdvertiser{"Lumen Lamps", "流明台灯"};
inline constexpr Words BannerTagline{"Warm light that folds into your pocket", "暖光台灯，折起来放进口袋"};
inline constexpr Words BannerOpen{"OPEN", "打开"};
}  // namespace words

// Made-up products, so the ad looks like an ad without being anybody's.
struct Product {
    Words name, tagline, action;
    engine::Color top, bottom, accent;
};
inline constexpr Product kProducts[] = {
    {{"Fizzleberry", "气泡莓"},
     {"Sparkling berry water.\nZero sugar, all fizz.", "莓果气泡水。\n零糖，满满都是气泡。"},
     {"GET 20% OFF", "立享八折"},
     ui::rgb(255, 110, 150),
     ui::rgb(120, 40, 160),
     ui::rgb(255, 214, 64)},
    {{"Pocket Loom", "口袋织机"},
     {"Knit a scarf in a week\nwith five-minute lessons.", "每天学五分钟，\n一周织好一条围巾。"},
     {"INSTALL", "安装"},
     ui::rgb(64, 196, 170),
     ui::rgb(24, 80, 120),
     ui::rgb(255, 160, 64)},
    {{"Comet Kart", "彗星卡丁车"},
     {"Race your friends across\nthe rings of Saturn.", "和好友一起\n飞驰在土星光环上。"},
     {"PLAY FREE", "免费畅玩"},
     ui::rgb(90, 140, 255),
     ui::rgb(20, 24, 72),
     ui::rgb(120, 255, 160)},
};

/// True when the game speaks Chinese.
bool chinese(engine::Engine& engine);
inline const char* say(engine::Engine& engine, const Words& w) { return chinese(engine) ? w.cn : w.en; }
/// The first character of `s` (a product's initial on its picture).
std::string initial(std::string_view s);
/// The countdown of a rewarded ad with `seconds` left, in the game's language.
std::string rewardIn(engine::Engine& engine, int64_t seconds);

/// Every fixed word and product word, for the checks that a shipped font draws them all.
std::span<const Words> allWords();

}  // namespace adsdk
