#include "ui/end_ui.h"

#include <algorithm>
#include <string>

#include "ads/ads_center.h"
#include "ads/ads_controller.h"
#include "engine/core/asset_error.h"
#include "engine/engine.h"
#include "gameplay/player_script.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/game_context.h"
#include "shell/game_tools.h"
#include "ui/global_canvas.h"
#include "ui/screen_parts.h"

namespace quorl {

namespace {
constexpr const char* kScreen = "EndUI";

engine::Node& child(engine::Node& root, const char* path) { return screenPart(root, kScreen, path); }

template <class T>
T& widget(engine::Node& n, const char* what) {
    return screenWidget<T>(n, kScreen, what);
}
}  // namespace

void EndUI::Init() {
    UIBase::Init();
    engine::Node& root = node();
    RecurBut = &widget<engine::Button>(child(root, "RecurBut"), "Button");
    RecurBut->onClick.add(*this, [this] { OnRecurBut(); });
    BackBut = &widget<engine::Button>(child(root, "BackBut"), "Button");
    BackBut->onClick.add(*this, [this] { OnBackBut(); });
    NowValueText = &widget<engine::Text>(child(root, "Value/NowValue"), "Text");
    MaxValueText = &widget<engine::Text>(child(root, "Value/MaxValue"), "Text");
    NewBest.Bind(child(root, "Value/NewBest"), kScreen);
    RankInIt();
}

int EndUI::ExOfRun() const {
    auto& sm = SceneManager::Instance();
    return sm.playerScript ? sm.playerScript->ex : 0;
}

engine::VerticalLayoutGroup* EndUI::Layout() const { return Content->get<engine::VerticalLayoutGroup>(); }

void EndUI::RankInIt() {
    RankUI.clear();
    Content = child(node(), "ScrollView/Viewport").child(0);
    if (!Content || Content->childCount() < 2 || !Content->get<engine::VerticalLayoutGroup>())
        throw engine::AssetError(
            "Prefabs/UI/EndUI: \"ScrollView/Viewport\" needs a first child with a VerticalLayout and rows");
    ContentOldVector2 = Content->anchoredPosition();
    dic = Content->child(0)->worldPosition() - Content->child(1)->worldPosition();
    const engine::Vec2 border = Content->child(Content->childCount() - 1)->worldPosition() - dic;
    const auto rows = Content->children();  // a copy: InIt reads places, nothing moves yet
    for (engine::Node* row : rows) {
        auto& item = row->add<RankItem>();
        if (row->name() == "Player") {
            RankPlayerUI = &item;
            item.InIt(border, true);
        } else {
            RankUI.push_back(&item);
            item.InIt(border, false);
        }
    }
    if (!RankPlayerUI) throw engine::AssetError("Prefabs/UI/EndUI: the leaderboard has no row \"Player\"");
    if (RankUI.size() < 4)
        throw engine::AssetError("Prefabs/UI/EndUI: the leaderboard needs four rival rows");
}

void EndUI::Open() {
    const int ex = ExOfRun();
    const int best = GameTools::BestResult();
    if (best < ex) {
        GameTools::SetBestResult(ex);
        GameTools::MakeDurable();
    }
    UIBase::Open();
    NowValueText->setText(std::to_string(ex));
    MaxValueText->setText(std::to_string(best));
    node().setActive(true);
    // Beating a result stored before: a first run's score sets the record without a fanfare.
    if (best > 0 && best < ex) {
        NewBest.Play(true);
        AudioManager::Instance().PlayUnvaried("NewBest");
    } else {
        NewBest.Stop();
    }
    RankOpen();
}

void EndUI::RankOpen() {
    const int ex = ExOfRun();
    PlayerScore = std::max(ex, 1);
    AllMoveTime = int(float(PlayerScore) / 60.0f);
    RankValueInit();
    SetValues();
    Layout()->setEnabled(true);
}

void EndUI::OnBackBut() {
    AudioManager::Instance().Play("选择");
    RankShow();
    UIBase::Close();
}

void EndUI::OnRecurBut() {
    AudioManager::Instance().Play("选择");
    AdsCenter::Instance().PlayReward(engine::guarded(*this, [this] { RecurBick(); }));
}

void EndUI::RecurBick() {
    UIBase::Close();
    AdsRankOpen();
}

void EndUI::AdsRankOpen() {
    PlayerScore = 3 * std::max(ExOfRun(), 1);
    AllMoveTime = int(float(PlayerScore) / 60.0f);
    RankValueInit();
    eng().routines().invoke(*this, "RankShow", 1.0, [this] { RankShow(); });
}

void EndUI::Close() {
    UIBase::Close();
    eng().holdStillFrames(this, false);
    GlobalCanvas::Instance().OpenUI("StartUI", UILayer::Middle);
    AdsController::Instance().Play("interstitial");
    node().setActive(false);
}

void EndUI::fixedUpdate(float) {
    if (IsRank) AnimRank();
}

void EndUI::ReportState(StateValue::Fields& state) const {
    if (!node().activeSelf()) return;
    state.emplace_back(
        "end",
        StateValue::Fields{
            {"playerScore", PlayerScore}, {"allMoveTime", AllMoveTime}, {"top", top}, {"isRank", IsRank}});
}

}  // namespace quorl
