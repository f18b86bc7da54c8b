#include "ui/gam_ui.h"

#include <cmath>

#include "ads/ads_center.h"
#include "engine/engine.h"
#include "gameplay/player_script.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "ui/global_canvas.h"
#include "ui/pause_ui.h"
#include "ui/screen_parts.h"

namespace quorl {

namespace {
// Numbers shown the way the countdowns read them: whole values without a decimal point.
std::string numberText(float v) {
    if (v == std::floor(v) && std::abs(v) < 1e9f) return std::to_string(int64_t(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

constexpr const char* kScreen = "GamUI";

engine::Node& child(engine::Node& root, const char* name) { return screenPart(root, kScreen, name); }

template <class T>
T& widget(engine::Node& n, const char* what) {
    return screenWidget<T>(n, kScreen, what);
}

PlayerScript& player() { return *SceneManager::Instance().playerScript; }
}  // namespace

void GamUI::Init() {
    UIBase::Init();
    engine::Node& root = node();
    EXSlider = &widget<engine::Slider>(child(root, "EXSlider"), "Slider");
    EvolutionSlider = &widget<engine::Slider>(child(root, "EvolutionSlider"), "Slider");
    BombBut = &widget<engine::Button>(child(root, "BombBut"), "Button");
    auto firstLabel = [&](const char* name) -> engine::Text& {
        engine::Node* first = child(root, name).child(0);
        if (!first)
            throw engine::AssetError(std::string("Prefabs/UI/GamUI: \"") + name + "\" needs a child label");
        return widget<engine::Text>(*first, "Text");
    };
    UPexTram = &child(root, "UPex");
    UPexText = &firstLabel("UPex");
    DoubleEXTram = &child(root, "DoubleEX");
    DoubleEXText = &firstLabel("DoubleEX");
    BombBut->onClick.add(*this, [this] { OnBombBut(); });
    widget<engine::Button>(child(root, "PauseBut"), "Button").onClick.add(*this, [this] { OnPauseBut(); });
    KillTram = &child(root, "Kill");
    KillText = &firstLabel("Kill");
    engine::Node* caption = KillTram->find("Caption");
    if (!caption) throw engine::AssetError("Prefabs/UI/GamUI: \"Kill\" needs a \"Caption\"");
    KillCaption = &widget<engine::Image>(*caption, "Image");
    KillTram->setActive(false);
    Warning = &widget<engine::Image>(child(root, "warning"), "Image");
    LevelUpMoment.Bind(child(root, "LevelUp"), kScreen);
    StartGradeMoment.Bind(child(root, "StartGrade"), kScreen);
    StartGradeText = &widget<engine::Text>(child(root, "StartGrade/Grade"), "Text");
}

void GamUI::Open() {
    UIBase::Open();
    Warning->node().setActive(false);
    BombBut->node().setActive(false);
    UPexTram->setActive(false);
    DoubleEXTram->setActive(false);
    StopMoments();
    node().setActive(true);
    EvolutionMax = float(SceneManager::Instance().GetObjData(SceneManager::TopGrade()).exUpperLimit);
    EXSlider->setValue(0);
    EvolutionSlider->setValue(0);
    OnAction();
}

void GamUI::update(float) {
    if (eng().input().keyPressedThisFrame("Escape")) OnPauseBut();
}

void GamUI::OnPauseBut() {
    if (!PauseUI::CanPause()) return;
    AudioManager::Instance().Play("选择");
    GlobalCanvas::Instance().OpenUI("PauseUI", UILayer::Top);
}

void GamUI::Close() {
    UIBase::Close();
    node().setActive(false);
}

void GamUI::onDisable() {
    IsKillTime = false;
    isplay = false;
    IsDoubleEX = false;
    KillCount = 0;
    if (KillTram) KillTram->setActive(false);
    if (UPexTram) UPexTram->setActive(false);
    if (DoubleEXTram) DoubleEXTram->setActive(false);
    StopMoments();
}

void GamUI::StopMoments() {
    LevelUpMoment.Stop();
    StartGradeMoment.Stop();
}

void GamUI::LevelUp() {
    StartGradeMoment.Stop();
    LevelUpMoment.Play();
    AudioManager::Instance().PlayUnvaried("LevelUp");
}

void GamUI::ShowStartGrade(int grade) {
    LevelUpMoment.Stop();
    StartGradeText->setText(std::to_string(grade));
    StartGradeMoment.Play();
    AudioManager::Instance().PlayUnvaried("StartGrade");
}

const char* GamUI::Moment() const {
    if (LevelUpMoment.Showing()) return "levelUp";
    if (StartGradeMoment.Showing()) return "startGrade";
    return "";
}

void GamUI::DoWarning() {
    Warning->node().setActive(true);
    AudioManager::Instance().Play("Warning");
    auto& tw = eng().tweens();
    engine::Image* w = Warning;
    tw.fade(*w, 1, 0.5, [w, &tw] {
        tw.fade(*w, 0, 0.5, [w, &tw] {
            tw.fade(*w, 1, 0.5, [w, &tw] { tw.fade(*w, 0, 0.5, [w] { w->node().setActive(false); }); });
        });
    });
}

void GamUI::PlayKill() {
    ++KillCount;
    KillText->setText(std::to_string(KillCount));
    if (KillCount <= 2) {
        auto& res = eng().resources();
        const char* word = KillCount == 1 ? "Art/UI/Text/kill" : "Art/UI/Text/kills";
        KillCaption->setPicture(res.picture(word + res.localisedSuffix(), "Prefabs/UI/GamUI"));
    }
    auto& tw = eng().tweens();
    tw.killAll(*KillTram);
    KillTram->setActive(true);
    engine::Node* k = KillTram;
    tw.scale(*k, 0.6f, 0.2, [k, &tw] { tw.scale(*k, 0.5f, 0.2); });
    WaitKillTime = 5;
    if (!IsKillTime) eng().routines().start(*this, "KillTime", KillTime());
}

engine::Routine GamUI::KillTime() {
    IsKillTime = true;
    while (WaitKillTime > 0) {
        co_await engine::WaitReal{1};
        WaitKillTime -= 1;
    }
    IsKillTime = false;
    KillTram->setActive(false);
    KillCount = 0;
}

void GamUI::OnAction() {
    Action = [this] { FirstMilestone(); };
}

void GamUI::FirstMilestone() {
    if (EvolutionSlider->value() > 0.66f) {
        AdsCenter::Instance().PlayReward({});
        Action = [this] { SecondMilestone(); };
    }
}

void GamUI::SecondMilestone() {
    if (EvolutionSlider->value() > 0.83f) {
        AdsCenter::Instance().PlayReward({});
        Action = nullptr;
    }
}

void GamUI::UpdateValue() {
    PlayerScript& p = player();
    const int g = p.Grade();
    const float e = float(p.ex);
    const float L = float(p.objData.exUpperLimit);
    if (g == 1) {
        EXSlider->setValue(e / L);
    } else {
        const float P = float(SceneManager::Instance().GetObjData(g - 1).exUpperLimit);
        EXSlider->setValue((e - P) / (L - P));
    }
    EvolutionSlider->setValue(e / EvolutionMax);
    if (Action) {
        auto run = Action;  // the check may replace Action while it runs
        run();
    }
}

void GamUI::GamUpdata() {
    auto& r = eng().routines();
    r.stop(*this, "UPexTime");
    BombBut->node().setActive(false);
    UPexTram->setActive(false);
    isplay = false;
    r.stop(*this, "DoubleEXTime");
    DoubleEXTram->setActive(false);
    player().PropDoubleEX(false);
    IsKillTime = false;
    IsDoubleEX = false;
    KillTram->setActive(false);
    KillCount = 0;
    r.stop(*this, "KillTime");
    StopMoments();  // a moment frozen at time scale 0 would hang over the revive screen
}

void GamUI::AdsUPex() {
    AdsCenter::Instance().PlayReward(engine::guarded(*this, [this] { PlayUPex(); }));
}

void GamUI::PlayUPex() {
    UPexTram->setActive(true);
    player().PropMaxgrade(true);
    _time += 10;
    if (!isplay) eng().routines().start(*this, "UPexTime", UPexTime());
}

engine::Routine GamUI::UPexTime() {
    isplay = true;
    UPexText->setText(numberText(_time));
    for (;;) {
        co_await engine::WaitGame{1};
        _time -= 1;
        UPexText->setText(numberText(_time));
        if (_time <= 0) {
            UPexTram->setActive(false);
            player().PropMaxgrade(false);
            isplay = false;
            co_return;
        }
    }
}

bool GamUI::BombReady() const { return BombBut->node().activeSelf(); }

void GamUI::AdsBomb() {
    if (BombReady()) return;
    AdsCenter::Instance().PlayReward(engine::guarded(*this, [this] { PlayBomb(); }));
}

void GamUI::PlayBomb() {
    player().PlayerInvincible();
    BombBut->node().setActive(true);
}

void GamUI::OnBombBut() {
    AudioManager::Instance().Play("Boom");
    SceneManager::Instance().RemoveAllAI();
    BombBut->node().setActive(false);
}

void GamUI::AdsDoubleEX() {
    AdsCenter::Instance().PlayReward(engine::guarded(*this, [this] { PlayDoubleEX(); }));
}

void GamUI::PlayDoubleEX() {
    Double_Time += 10;
    if (IsDoubleEX) return;
    DoubleEXTram->setActive(true);
    player().PropDoubleEX(true);
    eng().routines().start(*this, "DoubleEXTime", DoubleEXTime());
}

engine::Routine GamUI::DoubleEXTime() {
    IsDoubleEX = true;
    DoubleEXText->setText(numberText(Double_Time));
    do {
        co_await engine::WaitGame{1};
        Double_Time -= 1;
        DoubleEXText->setText(numberText(Double_Time));
        if (Double_Time <= 0) {
            DoubleEXTram->setActive(false);
            player().PropDoubleEX(false);
            IsDoubleEX = false;
        }
    } while (IsDoubleEX);
}

float GamUI::ExValue() const { return EXSlider->value(); }
float GamUI::EvolutionValue() const { return EvolutionSlider->value(); }

void GamUI::ReportState(StateValue::Fields& state) const {
    state.emplace_back("hud", StateValue::Fields{{"kills", KillCount},
                                                 {"ex", ExValue()},
                                                 {"evolution", EvolutionValue()},
                                                 {"bomb", BombReady()},
                                                 {"upex", _time},
                                                 {"doubleEx", Double_Time},
                                                 {"moment", Moment()}});
}

}  // namespace quorl
