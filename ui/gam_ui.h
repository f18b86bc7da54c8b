#pragma once
#include <functional>

#include "engine/time/routine.h"
#include "ui/flourish.h"
#include "ui/screen.h"
#include "ui/ui_base.h"

namespace quorl {

/// The in-game HUD: the EX and evolution bars, the kill streak, the tide warning, the bomb
/// button and the countdowns of the two timed boosts.
class GamUI : public UIBase, public Screen {
public:
    GamUI() : UIBase(Update) {}
    /// Escape pauses, as the pause button does.
    void update(float dt) override;
    /// Opens the pause screen when a pause may open.
    void OnPauseBut();
    void ReportState(StateValue::Fields& state) const override;
    void Init() override;
    void Open() override;
    void Close() override;
    /// Hidden, the HUD's routines stop: their flags and displays are reset with them, so a reopened
    /// HUD starts its streak and boosts afresh.
    void onDisable() override;
    void DoWarning();
    void PlayKill();
    engine::Routine KillTime();
    void OnAction();
    void UpdateValue();
    void GamUpdata();
    void AdsUPex();
    void PlayUPex();
    engine::Routine UPexTime();
    void AdsBomb();
    void PlayBomb();
    void OnBombBut();
    void AdsDoubleEX();
    void PlayDoubleEX();
    engine::Routine DoubleEXTime();
    /// A grade up during a run: "LEVEL UP!" flourishes above the field with its sound.
    void LevelUp();
    /// The grade a spin chose, shown big over the run's first second (the run is already on).
    void ShowStartGrade(int grade);

    int Kills() const { return KillCount; }
    float ExValue() const;
    float EvolutionValue() const;
    float DoubleSeconds() const { return Double_Time; }
    bool BombReady() const;
    bool MilestoneArmed() const { return bool(Action); }
    /// The moment showing over the field: "levelUp", "startGrade" or "".
    const char* Moment() const;

private:
    void FirstMilestone();
    void SecondMilestone();
    void StopMoments();

    engine::Slider* EXSlider = nullptr;
    engine::Slider* EvolutionSlider = nullptr;
    float EvolutionMax = 1;
    engine::Button* BombBut = nullptr;
    engine::Node* UPexTram = nullptr;
    engine::Text* UPexText = nullptr;
    engine::Node* DoubleEXTram = nullptr;
    engine::Text* DoubleEXText = nullptr;
    engine::Image* Warning = nullptr;
    engine::Node* KillTram = nullptr;
    engine::Text* KillText = nullptr;
    engine::Image* KillCaption = nullptr;  // "KILL" for one, "KILLS" for more
    Flourish LevelUpMoment;                // "LEVEL UP!"
    Flourish StartGradeMoment;             // "START LEVEL" and the grade; the two share one place
    engine::Text* StartGradeText = nullptr;
    int KillCount = 0;
    float WaitKillTime = 0;
    bool IsKillTime = false;
    std::function<void()> Action;
    float _time = 0;
    bool isplay = false;
    float Double_Time = 0;
    bool IsDoubleEX = false;
};

}  // namespace quorl
