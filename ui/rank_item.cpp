/*
 * Fills one leaderboard row and moves it during the climb. InIt must run first: it finds the
 * labels the other methods write to and records the place a rival's row returns to. Rival rows
 * draw new entries from EndUI through the UpdatePoint without arguments, while the player's row
 * counts its own numbers in the other one.
 */
#include "ui/rank_item.h"

#include <algorithm>
#include <string>

#include "engine/core/asset_error.h"
#include "shell/words.h"
#include "ui/end_ui.h"
#include "ui/global_canvas.h"

namespace quorl {

namespace {
template <class T>
T& part(engine::Node& row, const char* name) {
    engine::Node* n = row.find(name);
    T* w = n ? n->get<T>() : nullptr;
    if (!w)
        throw engine::AssetError("Prefabs/UI/EndUI: row \"" + row.name() + "\" needs a child \"" + name +
                                 "\" with its widget");
    return *w;
}

// Lerp in single precision with t limited to 0..1; an infinite t (a climb of no places) is 1.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

void RankItem::InIt(engine::Vec2 border, bool player) {
    Border = border;
    engine::Node& row = node();
    RankText = &part<engine::Text>(row, "RankText");
    NationImage = &part<engine::Image>(row, "NationImage");
    NameText = &part<engine::Text>(row, "NameText");
    ScoreText = &part<engine::Text>(row, "ScoreText");
    IsPlayer = player;
    oldSiblingIndex = row.siblingIndex();
    _Vector3 = row.worldPosition();
    if (player) NationImage->node().setActive(false);
}

void RankItem::SetValue(const RankValuePtr& rankValue) {
    // Stored even when empty; the counting UpdatePoint then does nothing for this row.
    RankValue = rankValue;
    if (!rankValue) return;
    RankText->setText(std::to_string(rankValue->RankIndex));
    if (IsPlayer) {
        NameText->setText(Say(words::You));
        node().setSiblingIndex(rankValue->RankIndex > 5 ? 5 : rankValue->RankIndex + 2);
    } else {
        NationImage->setPicture(rankValue->NationImage);
        NameText->setText(rankValue->Name);
    }
    ScoreText->setText(std::to_string(rankValue->ScoreValue));
}

void RankItem::UpdatePoint() {
    if (node().worldPosition().y > Border.y) return;
    EndUI* end = GlobalCanvas::Instance().FindUI<EndUI>("EndUI");
    if (!end || !end->Content) return;
    // The top row must be read before this row takes index 0, or the new position would be
    // measured from the row itself.
    engine::Node* first = end->Content->child(0);
    node().setWorldPosition(first->worldPosition() + end->dic);
    node().setSiblingIndex(0);
    SetValue(end->GetRankValue());
}

void RankItem::UpdatePoint(float t, int rank, int score) {
    if (!IsPlayer || !RankValue) return;
    // The stored entry is not changed, so each call counts from the same start and t need not grow
    // evenly. With rank 50, a climb of 20 and t at 0.5 the label shows 40; a score of 100 rising
    // by 50 shows 125. Fractions are cut off by the conversion to int.
    const int r = RankValue->RankIndex, s = RankValue->ScoreValue;
    RankText->setText(std::to_string(int(Lerp(float(r), float(r - rank), t))));
    ScoreText->setText(std::to_string(int(Lerp(float(s), float(s + score), t))));
}

void RankItem::Recycle(bool) {
    if (IsPlayer) {
        // A player's row without an entry counts as rank 0 and goes to index 2.
        const int rank = RankValue ? RankValue->RankIndex : 0;
        node().setSiblingIndex(rank > 4 ? 5 : rank + 2);
    } else {
        node().setSiblingIndex(oldSiblingIndex);
    }
}

}  // namespace quorl
