/*
 * Moves props across the play area from one side to the other and applies their effect when Effect
 * is called. Init picks the side and starts the movement, fixedUpdate carries it on, and both a
 * finished crossing and a used prop end in Recycle, which returns the prop to the pool.
 */
#include "gameplay/props.h"

#include "ads/ads_center.h"
#include "engine/engine.h"
#include "engine/ui/signal.h"
#include "gameplay/object_pool.h"
#include "gameplay/player_script.h"
#include "gameplay/scene_manager.h"
#include "ui/gam_ui.h"
#include "ui/global_canvas.h"

namespace quorl {

namespace {
GamUI* hud() { return GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle); }
}  // namespace

void PropBase::Init(const Tuple& tuple) {
    rectTransform = &node();
    const int r = eng().random().range(1, 100);
    engine::Vec2 dir;
    float d;
    // Odd and even are equally likely in 1 to 100, so each side is chosen half the time.
    if (r % 2 == 1) {
        node().setWorldPosition(tuple.first + engine::Vec2{-5, 0});
        destination = tuple.second + engine::Vec2{5, 0};
        dir = {1, 0};
        d = tuple.second.x - tuple.first.x;
    } else {
        node().setWorldPosition(tuple.second + engine::Vec2{5, 0});
        destination = tuple.first + engine::Vec2{-5, 0};
        dir = {-1, 0};
        d = tuple.first.x - tuple.second.x;
    }
    // Speed is a fifth of the width per second. From x -10 to 10 that is 4, starting at -15 and
    // heading for 15.
    V3Dic = dir * (std::abs(d) / 5.0f);
    node().setActive(true);
    IsPlay = true;
}

void PropBase::fixedUpdate(float dt) {
    if (!IsPlay) return;
    const engine::Vec2 p = node().worldPosition() + V3Dic * dt;
    node().setWorldPosition(p);
    // The sign of the goal stands for the direction, so the right-hand goal must not be negative
    // and the left-hand one must be.
    if ((destination.x >= 0 && p.x > destination.x) || (destination.x < 0 && p.x < destination.x)) Recycle();
}

void PropBase::Effect() { Recycle(); }

void PropBase::Recycle() {
    IsPlay = false;
    node().setActive(false);
    ObjectPool::Instance().Recycle(this);
}

void PropMaxGrade::Effect() {
    if (auto* h = hud()) h->AdsUPex();
    Recycle();
}

void PropUPEX::Effect() {
    PlayerScript& player = *SceneManager::Instance().playerScript;
    // The callback holds the player, not the prop, because the prop is recycled right after this
    // call.
    AdsCenter::Instance().PlayReward(engine::guarded(player, [&player] { player.PropUpgrade(); }));
    Recycle();
}

void PropBomb::Effect() {
    if (auto* h = hud()) h->AdsBomb();
    Recycle();
}

void PropDoubleEX::Effect() {
    if (auto* h = hud()) h->AdsDoubleEX();
    Recycle();
}

}  // namespace quorl
