/*
 * Drives the player's creature from input to movement, and from meals, injuries and props to
 * changes of EX, hit points and model. Init and SetSpeedAndBorder must come before Show, which
 * places the creature, builds its model and lets update act on input. Grade changes go through
 * UpGrade, and model swaps through GetNewMode, which rebuilds the label and the hit-point display.
 * The grade and the model shown can differ while IsUPGrade is set, so code that touches one must
 * not assume the other.
 */
#include "gameplay/player_script.h"

#include <algorithm>

#include "engine/engine.h"
#include "gameplay/obj_coll.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/game_tools.h"
#include "shell/quorl_game_manager.h"
#include "ui/gam_ui.h"
#include "ui/global_canvas.h"
#include "ui/moment_ui.h"

namespace quorl {

void PlayerScript::Init(const ObjData& Data) {
    objData = Data;
    grade = Data.Grade;
    rectTransform = &node();
    ex = 0;
    HP = 3;
    DoubleEXBase = 1;
    exUpperLimit = Data.exUpperLimit;
    MainRigidbody = node().get<engine::Rigidbody>();
    // EX is a running total across grades, so a start above grade 1 begins at the limit of the
    // grade below. With limits of 10 and 30, a start at grade 2 has 10 EX.
    if (Data.Grade != 1) ex = SceneManager::Instance().GetObjData(grade - 1).exUpperLimit;
}

void PlayerScript::SetSpeedAndBorder(engine::Vec2 max, engine::Vec2 min, float X, float Z) {
    MaxBorder = max;
    MinBorder = min;
    speedX = X;
    speedY = Z;
}

void PlayerScript::Show() {
    IsPlay = true;
    node().setWorldPosition(
        {MinBorder.x + (MaxBorder.x - MinBorder.x) * 0.5f, MinBorder.y + (MaxBorder.y - MinBorder.y) * 0.5f});
    GetNewMode(grade);
    AudioManager::Instance().Play("UpGroud");
}

void PlayerScript::update(float) {
    if (IsPlay) Operation();
}

// Moves by the change in finger position, not to the finger itself. The first frame of a press
// just records the position, so the creature does not jump by the distance from the last touch.
void PlayerScript::Operation() {
    auto& in = eng().input();
    if (in.pressedThisFrame()) {
        old = in.position();
        return;
    }
    if (!in.held()) return;
    const engine::Vec2 pos = in.position();
    // Returns without updating old, so very small movements add up until they are large enough to
    // count.
    if ((pos - old).lengthSquared() < 1e-10f) return;
    const engine::Vec2 delta = pos - old;
    old = pos;
    PlayerMove(delta);
    PlayerRota(delta.x);
}

// Limits each axis separately, so a creature pressed against one border still slides along it. The
// minimum border must not exceed the maximum, as std::clamp requires.
void PlayerScript::PlayerMove(engine::Vec2 v3) {
    const engine::Vec2 p = node().worldPosition() + engine::Vec2{speedX * v3.x, speedY * v3.y};
    node().setWorldPosition(
        {std::clamp(p.x, MinBorder.x, MaxBorder.x), std::clamp(p.y, MinBorder.y, MaxBorder.y)});
}

void PlayerScript::PlayerRota(float Y) {
    if (std::abs(Y) < 2) return;
    ObjBase::PlayerRota(Y);
}

// A hit while invincible costs nothing and returns true. At zero hit points the model is hidden,
// not destroyed, and input stops until Resurrection.
bool PlayerScript::Injured(int V) {
    if (Invincible) return true;
    HP -= V;
    SetHPUI();
    if (HP < 1) {
        IsPlay = false;
        AudioManager::Instance().Play("被吃");
        if (ObjColl* c = objColl.get()) c->node().setActive(false);
        return false;
    }
    AudioManager::Instance().Play("被吃");
    eng().routines().start(*this, "OnInvincible", OnInvincible());
    return true;
}

void PlayerScript::Kill(int _ex) {
    AudioManager::Instance().Play("Kill");
    if (auto* hud = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle)) hud->PlayKill();
    ex += _ex * DoubleEXBase;
    // The limit has to be passed, not just reached. With 8 EX and a limit of 10, a meal of 2 gives
    // 10 and changes nothing; doubled, it gives 12 and raises the grade. One meal raises the grade
    // by one step at most.
    if (ex <= objData.exUpperLimit) return;
    if (grade != SceneManager::TopGrade()) {
        UpGrade(grade + 1);
        return;
    }
    IsPlay = false;
    SceneManager::Instance().End();
    GlobalCanvas::Instance().OpenUI("EndUI", UILayer::Middle);
    const int next = GameTools::PlayRoute() + 1;
    // Has to be read before SetNowLevelUnlock stores the new route, or the first unlocking could
    // not be told from a later one.
    const bool opens = next == 2 && !GameTools::GetNowLevelUnlock(2);  // the menu offers routes 1 and 2
    GameTools::SetNowLevelUnlock(next);
    if (opens)
        if (auto* moments = MomentUI::Find()) moments->Unlocked();
}

void PlayerScript::UpGrade(int G) {
    objData = SceneManager::Instance().GetObjData(G);
    grade = objData.Grade;
    exUpperLimit = objData.exUpperLimit;
    SceneManager::Instance().LevelControl();
    auto& store = eng().store();
    if (grade == 4 && store.get(GameTools::RateInterfaceOneKey, 0) == 0)
        store.set(GameTools::RateInterfaceOneKey, 1);
    if (auto* hud = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle)) hud->LevelUp();
    // During the top-grade boost the numbers move on but the boosted model stays;
    // PropMaxgrade(false) later builds the model for the grade reached by then.
    if (IsUPGrade) return;
    GetNewMode(G);
    AudioManager::Instance().Play("UpGroud");
    // The aura belonged to the old model, and the new one starts with it hidden, so a running
    // boost has to show it again.
    if (DoubleEXBase == 2) objColl->PlayDouEX();
}

void PlayerScript::GetNewMode(int G) {
    if (ObjColl* old = objColl.get()) {
        // The canvas was moved to the player's node when this model was built. Putting it back
        // lets it go with the model; otherwise each swap would leave an old canvas behind.
        old->TrmCanvas->setParent(&old->node());
        old->node().destroy();
    } else if (engine::Node* oldModel = modeTrm.get()) {
        oldModel->destroy();
    }
    engine::Node& model = eng().resources().instantiate(SceneManager::Instance().GetMode(G), &node());
    auto* coll = model.get<ObjColl>();
    if (!coll) throw engine::AssetError("creature model '" + model.name() + "': the root has no ObjColl");
    objColl = coll;
    coll->Init();
    _SkeletonGraphic = coll->SkinnedMeshRenderer->get<engine::Armature>();
    modeTrm = &model;
    coll->TrmCanvas->setParent(&node());
    // Shows the real grade, not G. PropMaxgrade overwrites the label afterwards when it shows the
    // top-grade model.
    coll->LvText->setText("LV." + std::to_string(grade));
    SetHPUI();
    // Calls the base version because the player's own ignores values under 2 and would drop this
    // 1.
    ObjBase::PlayerRota(1);
    // The glow that sets the player's creature apart stays wider than the model as it grows.
    if (engine::Node* glow = node().find("Glow"))
        if (auto* body = model.get<engine::Collider>()) {
            // A radius of 50 gives 200, so the minimum of 260 applies; a radius of 80 gives 320.
            const float across = std::max(260.0f, body->radius * 4.0f);
            glow->setRectSize({across, across});
        }
}

void PlayerScript::SetHPUI() {
    ObjColl* c = objColl.get();
    if (!c) return;
    // With 2 hit points, images 0 and 1 are shown and the rest hidden.
    for (size_t i = 0; i < c->HPimages.size(); ++i) c->HPimages[i]->node().setActive(int(i) < HP);
}

// Hit points are restored before GetNewMode, which redraws them. The rebuild also replaces the
// model that Injured hid.
void PlayerScript::Resurrection() {
    DoubleEXBase = 1;
    HP = 3;
    IsPlay = true;
    GetNewMode(grade);
    Invincible = true;
    eng().routines().start(*this, "OnInvincible", OnInvincible());
}

void PlayerScript::PlayerInvincible() { eng().routines().start(*this, "OnInvincible", OnInvincible()); }

// Hides and shows the body three times with a wait of 0.3 on either side, 1.8 seconds in all, and
// then ends the protection.
engine::Routine PlayerScript::OnInvincible() {
    Invincible = true;
    int blink = 0;
    // The body is looked up at every step: a grade-up may swap the model mid-blink.
    auto body = [this]() -> engine::Node* {
        ObjColl* c = objColl.get();
        return c ? c->SkinnedMeshRenderer : nullptr;
    };
    do {
        if (auto* b = body()) b->setActive(false);
        co_await engine::WaitReal{0.3};
        if (auto* b = body()) b->setActive(true);
        co_await engine::WaitReal{0.3};
        ++blink;
    } while (blink < 3);
    if (auto* b = body()) b->setActive(true);
    Invincible = false;
}

// Lifts EX to the current limit first, so the next grade starts from the same total that Init
// would give it.
void PlayerScript::PropUpgrade() {
    ex = exUpperLimit;
    PlayerInvincible();
    // At the top grade there is no next grade: the bar is filled to the brim instead, so the next
    // meal finishes the run.
    if (grade < SceneManager::TopGrade()) UpGrade(grade + 1);
}

void PlayerScript::PropMaxgrade(bool upg) {
    if (upg) {
        if (IsUPGrade) return;
        IsUPGrade = true;
        AudioManager::Instance().Play("MaxLV");
        const int top = SceneManager::TopGrade();
        GetNewMode(top);
        // Must follow GetNewMode, which replaces objColl; an effect or label set earlier would go
        // to the old model.
        objColl->PlayMaxFX();
        objColl->LvText->setText("LV." + std::to_string(top));
    } else {
        IsUPGrade = false;
        GetNewMode(grade);
    }
}

// The factor changes even without a model; UpGrade reads it to restore the aura.
void PlayerScript::PropDoubleEX(bool _is) {
    if (_is) {
        DoubleEXBase = 2;
        if (objColl) objColl->PlayDouEX();
    } else {
        DoubleEXBase = 1;
        if (objColl) objColl->StopDouEX();
    }
}

}  // namespace quorl
