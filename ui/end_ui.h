#pragma once
#include <vector>

#include "engine/core/math.h"
#include "ui/flourish.h"
#include "ui/rank_item.h"
#include "ui/rank_value.h"
#include "ui/screen.h"
#include "ui/ui_base.h"

namespace engine {
class VerticalLayoutGroup;
}

namespace quorl {

/// The results screen: the run's score and the best result, and a leaderboard generated around
/// the player's stored rank. Back starts the climb of the player's row; when it ends the new rank
/// and score are stored and the screen closes into the start screen.
class EndUI : public UIBase, public Screen {
public:
    void PutAway() override;
    void ReportState(StateValue::Fields& state) const override;
    EndUI() : UIBase(FixedUpdate) {}

    void Init() override;
    /// Shows the score and the previous best, stores a new best (with "NEW BEST!" when it beats a
    /// stored one), generates and fills the board.
    void Open() override;
    /// Opens the start screen, plays an interstitial and hides the screen.
    void Close() override;
    void fixedUpdate(float dt) override;

    void OnRecurBut();
    /// The reward of the tripling: input off, a new board for three times the score, and the
    /// climb 1 s later.
    void RecurBick();
    void OnBackBut();
    void RankInIt();
    void RankOpen();
    void AdsRankOpen();

    // The board (generation).
    void RankValueInit();
    void SetValues();
    /// The next entry up the board for a row recycled to the top, or an empty one.
    RankValuePtr GetRankValue();
    void SetEndValue();

    // The climb.
    void RankShow();
    /// One physics step of the climb.
    void AnimRank();
    void Recycle();

    /// For a run started directly over the screen: the climb and its pending calls ("RankShow",
    /// "Close") stop, the rows go back into the list and IsRank is cleared; nothing is stored.
    void StopForRestart();

    int PlayerScore = 0;
    engine::Node* Content = nullptr;
    std::vector<RankItem*> RankUI;
    engine::Vec2 dic;

    int AllMoveTimeValue() const { return AllMoveTime; }
    bool IsTop() const { return top; }
    bool IsRanking() const { return IsRank; }
    float MoveTimeValue() const { return MoveTime; }
    float MovebaseValue() const { return Movebase; }
    RankItem* PlayerRow() const { return RankPlayerUI; }
    const std::vector<RankValuePtr>& RankValues() const { return rankValues; }
    const std::vector<RankValuePtr>& EndRankValues() const { return End_rankValues; }
    int ValuesIndexValue() const { return ValuesIndex; }
    /// Sets the climb's length, as the opener and the board do (for tests and benchmarks).
    void SetAllMoveTime(int places) { AllMoveTime = places; }

private:
    int ExOfRun() const;
    void TopModeBoard(const RankValuePtr& oldEntry, const RankValuePtr& newEntry);
    void ClimbModeBoard();
    engine::VerticalLayoutGroup* Layout() const;

    engine::Button* RecurBut = nullptr;
    engine::Button* BackBut = nullptr;
    engine::Text* NowValueText = nullptr;
    engine::Text* MaxValueText = nullptr;
    Flourish NewBest;  // stays up with the score once it has popped in
    bool IsRank = false;
    RankItem* RankPlayerUI = nullptr;
    engine::Vec2 ContentOldVector2;
    int MoveMin = 77;
    float MoveTime = 0;
    int AllMoveTime = 0;
    float Movebase = 0;
    std::vector<RankValuePtr> rankValues;
    bool top = false;
    std::vector<RankValuePtr> End_rankValues;
    int ValuesIndex = 0;
};

}  // namespace quorl
