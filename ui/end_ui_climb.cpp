// The leaderboard's climb: the player's row is held still above the list while the rival rows
// stream down past it, each recycled to the top with the board's next entry, faster as it goes.
#include <algorithm>

#include "engine/engine.h"
#include "shell/audio_manager.h"
#include "shell/game_context.h"
#include "ui/end_ui.h"

namespace quorl {

void EndUI::RankShow() {
    engine::Node& player = RankPlayerUI->node();
    player.setParent(Content->parent(), true);
    Layout()->setEnabled(false);
    eng().tweens().scale(player, 1.2f, 0.3);
    IsRank = true;
    Movebase = 1;
    MoveTime = 0;
    AudioManager::Instance().Play("Rank");
}

void EndUI::AnimRank() {
    const float dt = engine::Time::fixedDeltaTime();
    const float minimum = AllMoveTime > 50 ? 30.0f : AllMoveTime < 10 ? 2.0f : 10.0f;
    Movebase = std::clamp(Movebase + dt, minimum, 100.0f);
    MoveTime += dt * Movebase;
    RankPlayerUI->UpdatePoint(MoveTime / float(AllMoveTime), AllMoveTime, PlayerScore);
    if (AllMoveTime >= 1) {
        for (RankItem* row : RankUI) row->UpdatePoint();
        Content->setAnchoredPosition(Content->anchoredPosition() +
                                     engine::Vec2{0, -1} * (float(MoveMin) * dt * Movebase));
    }
    if (MoveTime >= float(AllMoveTime)) {
        IsRank = false;
        Recycle();
    }
}

void EndUI::Recycle() {
    AudioManager::Instance().Stop("Rank");
    engine::Node& player = RankPlayerUI->node();
    // The lift may still be running (a climb of no places ends on its first step).
    eng().tweens().killAll(player);
    eng().tweens().scale(player, 1.0f, 0.3);
    Content->setAnchoredPosition(ContentOldVector2);
    for (RankItem* row : RankUI) row->Recycle(false);
    SetEndValue();
    player.setParent(Content, true);
    RankPlayerUI->Recycle(false);
    Layout()->setEnabled(true);
    eng().routines().invoke(*this, "Close", 1.8, [this] { Close(); });
    eng().holdStillFrames(this, true);  // the board stands until the screen closes
}

void EndUI::StopForRestart() {
    auto& calls = eng().routines();
    calls.cancelInvoke(*this, "RankShow");
    calls.cancelInvoke(*this, "Close");
    eng().holdStillFrames(this, false);
    if (!Content || !RankPlayerUI) return;
    engine::Node& player = RankPlayerUI->node();
    if (IsRank || player.parent() != Content) {
        AudioManager::Instance().Stop("Rank");
        eng().tweens().killAll(player);
        player.setLocalScale(1);
        Content->setAnchoredPosition(ContentOldVector2);
        for (RankItem* row : RankUI) row->Recycle(false);
        player.setParent(Content, true);
        RankPlayerUI->Recycle(false);
        Layout()->setEnabled(true);
    }
    IsRank = false;
}

void EndUI::PutAway() {
    StopForRestart();
    NewBest.Stop();
}

}  // namespace quorl
