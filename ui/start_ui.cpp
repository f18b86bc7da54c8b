/*
 * Starts a run either at grade 1 or at a grade drawn as a reward and shown by three spinning
 * reels. Open picks the route's textures and random offsets. RewardGrade fixes the draw and the
 * reel targets and sets play, after which update hands each frame to RandomAnim. The result is
 * known before the reels move, so the animation only shows it. Once all three have arrived, the
 * HUD opens, this screen closes and play is cleared.
 */
#include "ui/start_ui.h"

#include <algorithm>
#include <cmath>

#include "ads/ads_center.h"
#include "engine/engine.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/game_context.h"
#include "shell/game_tools.h"
#include "shell/quorl_game_manager.h"
#include "ui/gam_ui.h"
#include "ui/global_canvas.h"
#include "ui/screen_parts.h"

namespace quorl {

namespace {
constexpr const char* kScreen = "StartUI";

engine::RawImage& reel(engine::Node& root, const char* name) {
    return screenWidget<engine::RawImage>(screenPart(root, kScreen, name), kScreen, "RawImage");
}
engine::Button& button(engine::Node& root, const char* name) {
    return screenWidget<engine::Button>(screenPart(root, kScreen, name), kScreen, "Button");
}
}  // namespace

void StartUI::Init() {
    UIBase::Init();
    engine::Node& root = node();
    rawImage1 = &reel(root, "RawImage1");
    rawImage2 = &reel(root, "RawImage2");
    rawImage3 = &reel(root, "RawImage3");
    PlayBut = &button(root, "PlayBut");
    PlayBut->onClick.add(*this, [this] { OnPlayBut(); });
    AdsBut = &button(root, "AdsBut");
    AdsBut->onClick.add(*this, [this] { OnRewardBut(); });
    button(root, "MenuBut").onClick.add(*this, [this] { OnMenuBut(); });
}

void StartUI::Open() {
    UIBase::Open();
    // A stored route outside the playable ones plays route 1, as the run itself does.
    const auto& routes = QuorlGameManager::Instance().LevelDataInfo.routeDatas;
    // Routes count from 1 and the list from 0, so route 1 reads index 0.
    const auto& texture = routes.at(size_t(GameTools::PlayRoute() - 1)).RandomSprite;
    for (engine::RawImage* r : {rawImage1, rawImage2, rawImage3}) r->setTexture(texture);
    sharp_ = texture;
    // Without a blurred picture this stays null, and RandomAnim then leaves the sharp texture on
    // throughout.
    blurred_ = texture ? eng().resources().tryPicture(texture->path + "_blur") : nullptr;
    node().setActive(true);
    auto& random = eng().random();
    for (engine::RawImage* r : {rawImage1, rawImage2, rawImage3}) SetRect(*r, random.unit());
}

void StartUI::Close() {
    UIBase::Close();
    node().setActive(false);
}

void StartUI::SetRect(engine::RawImage& rawImage, float v) {
    auto rect = rawImage.uvRect();
    rect.y = v;
    rawImage.setUvRect(rect);
}

void StartUI::OnPlayBut() {
    AudioManager::Instance().Play("选择");
    SceneManager::Instance().Show(1);
    GlobalCanvas::Instance().OpenUI("GamUI", UILayer::Middle);
    Close();
}

void StartUI::OnRewardBut() {
    AudioManager::Instance().Play("选择");
    AdsCenter::Instance().PlayReward(engine::guarded(*this, [this] { RewardGrade(); }));
}

void StartUI::RewardGrade() {
    // The base Close switches input off but leaves the node active, so the reels stay in view;
    // this class's own Close would hide them.
    UIBase::Close();
    AudioManager::Instance().Play("Rem");
    auto& random = eng().random();
    Rewardvalue = random.range(0, 5);
    const float f = float(Rewardvalue) / 5.0f;
    // The whole part adds full turns and the fraction sets the stop, which all three reels share.
    // A draw of 3 gives 0.6, so reels given 24 and 31 turns stop at 24.6 and 31.6.
    Y1 = f + float(random.range(20, 50));
    Y2 = f + float(random.range(20, 50));
    Y3 = f + float(random.range(20, 50));
    play = true;
}

void StartUI::OnMenuBut() {
    // Not while the reels spin: the run they choose is about to start.
    if (play || !canvasGroup || !canvasGroup->inputEnabled()) return;
    AudioManager::Instance().Play("选择");
    GlobalCanvas::Instance().OpenUI("MainMenuUI", UILayer::Middle);
    Close();
}

void StartUI::update(float) {
    if (play)
        RandomAnim();
    else if (eng().input().keyPressedThisFrame("Escape") && node().activeSelf())
        OnMenuBut();
}

void StartUI::RandomAnim() {
    // The clamp keeps a long frame from overshooting: 0.02 s moves a reel 0.06 of the remaining
    // way, while 0.5 s would give 1.5 and is cut to 1, landing on the target.
    const float t = std::clamp(eng().time().deltaTime() * 3.0f, 0.0f, 1.0f);
    engine::RawImage* reels[] = {rawImage1, rawImage2, rawImage3};
    const float targets[] = {Y1, Y2, Y3};
    for (int k = 0; k < 3; ++k) {
        const float y = reels[k]->uvRect().y;
        SetRect(*reels[k], y + (targets[k] - y) * t);
        // A reel still more than a turn from its stop shows the blurred strip; its last turn is sharp.
        if (blurred_)
            reels[k]->setTexture(std::abs(targets[k] - reels[k]->uvRect().y) > 1 ? blurred_ : sharp_);
    }
    // Easing covers only part of the distance in a normal frame, so arrival is judged by a
    // tolerance; one reel still outside it holds back the start.
    for (int k = 0; k < 3; ++k)
        if (std::abs(double(reels[k]->uvRect().y) - double(targets[k])) >= 0.001) return;
    // Draws 0 to 4 become grades 2 to 6.
    SceneManager::Instance().Show(Rewardvalue + 2);
    GlobalCanvas::Instance().OpenUI("GamUI", UILayer::Middle);
    Close();
    play = false;
    // The run is on from this frame; the grade the reels chose is shown over its first second.
    if (auto* hud = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle))
        hud->ShowStartGrade(Rewardvalue + 2);
}

void StartUI::ReportState(StateValue::Fields& state) const {
    state.emplace_back(
        "start", StateValue::Fields{
                     {"spinning", play}, {"reward", Rewardvalue}, {"targets", StateValue::List{Y1, Y2, Y3}}});
}

}  // namespace quorl
