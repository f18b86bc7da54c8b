#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/widgets.h"
#include "ui/rank_value.h"

namespace quorl {

/// One leaderboard row: shows an entry, and during the climb either recycles itself to the top
/// (a rival's row) or counts the player's rank and score (the player's row).
class RankItem : public engine::Component {
public:
    RankValuePtr RankValue;

    /// Finds the row's labels and flag and records its place; `border` is the recycling line.
    void InIt(engine::Vec2 border, bool player = false);
    /// Shows `rankValue`; an empty one leaves the texts as they are.
    void SetValue(const RankValuePtr& rankValue);
    /// A rival's row that has scrolled to its border or below moves one step above the top row
    /// and takes the board's next entry.
    void UpdatePoint();
    /// The player's row shows its rank counted down by `rank` and its score up by `score`, `t`
    /// of the way (0 to 1).
    void UpdatePoint(float t, int rank, int score);
    /// Back to its place in the list: the rival's own, the player's by rank.
    void Recycle(bool top = false);

    bool IsPlayerRow() const { return IsPlayer; }
    const engine::Text* RankLabel() const { return RankText; }
    const engine::Text* NameLabel() const { return NameText; }
    const engine::Text* ScoreLabel() const { return ScoreText; }
    const engine::Image* Flag() const { return NationImage; }

private:
    engine::Text* RankText = nullptr;
    engine::Image* NationImage = nullptr;
    engine::Text* NameText = nullptr;
    engine::Text* ScoreText = nullptr;
    engine::Vec2 _Vector3;
    int oldSiblingIndex = 0;
    engine::Vec2 Border;
    bool IsPlayer = false;
};

}  // namespace quorl
