#pragma once
#include <memory>
#include "ui/screen.h"
#include "ui/ui_base.h"

namespace quorl {

/// The screen before each run: Play starts at grade 1; the rewarded button spins three reels over
/// the route's reel texture and starts the run at the grade they stop on (2 to 6).
class StartUI : public UIBase, public Screen {
public:
    void ReportState(StateValue::Fields& state) const override;
    StartUI() : UIBase(Update) {}

    void Init() override;
    /// Shows the route's reel texture on the three reels at random offsets.
    void Open() override;
    void Close() override;
    /// Sets the reel's vertical texture offset to `v`; x, width and height stay.
    void SetRect(engine::RawImage& rawImage, float v);
    void OnPlayBut();
    /// Asks for the rewarded ad; RewardGrade runs only when its reward is earned.
    void OnRewardBut();
    /// Back to the main menu (as after the boot; its one-time set-up is not run again).
    void OnMenuBut();
    /// Draws the bonus and sets the reels spinning (input off, the screen stays visible).
    void RewardGrade();
    /// Eases the reels towards their targets; when all three are there, starts the run.
    void RandomAnim();
    void update(float dt) override;

    bool Spinning() const { return play; }
    int RewardValue() const { return Rewardvalue; }
    /// The target offset of reel `k` (1 to 3).
    float Target(int k) const { return k == 1 ? Y1 : k == 2 ? Y2 : Y3; }

private:
    engine::RawImage* rawImage1 = nullptr;
    engine::RawImage* rawImage2 = nullptr;
    engine::RawImage* rawImage3 = nullptr;
    engine::Button* PlayBut = nullptr;
    engine::Button* AdsBut = nullptr;
    int Rewardvalue = 0;
    float Y1 = 0;
    float Y2 = 0;
    float Y3 = 0;
    bool play = false;
    // The route's reel texture, and its motion-blurred twin if the art has one.
    std::shared_ptr<const engine::Picture> sharp_, blurred_;
};

}  // namespace quorl
