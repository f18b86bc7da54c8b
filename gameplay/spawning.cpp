// The two spawning routines of a run and the bell-curve grade draw.
#include <cmath>

#include "engine/engine.h"
#include "gameplay/object_pool.h"
#include "gameplay/player_script.h"
#include "gameplay/props.h"
#include "gameplay/scene_manager.h"
#include "ui/gam_ui.h"
#include "ui/global_canvas.h"

namespace quorl {

// The first pass makes sure some lane qualifies, since the redrawing loop below would otherwise
// never end; it also returns nullptr when there are no lanes. Redrawing keeps every qualifying
// lane equally likely.
template <class Ok>
QueueControl* SceneManager::PickLane(Ok ok) {
    bool any = false;
    for (auto& q : queueControls) any = any || ok(*q);
    if (!any) return nullptr;
    auto& rnd = eng().random();
    for (;;) {
        QueueControl* q = queueControls[size_t(rnd.range(0, int(queueControls.size())))].get();
        if (ok(*q)) return q;
    }
}

// Draws values in pairs by the Box-Muller method with a spread of 4 around U. The result is a
// reference to a member buffer, which the next call overwrites.
const std::vector<int>& SceneManager::GetRandom(int U, int count) {
    auto& rnd = eng().random();
    values_.assign(size_t(std::max(count, 0)), 0.0);
    for (int k = 0; k < count / 2; ++k) {
        // Staying at 0.1 or above keeps the logarithm finite and r below about 2.15, so no drawn
        // value lies more than about 8.6 from U.
        const double u1 = rnd.range(0.1f, 1.0f);
        const double u2 = rnd.range(0.1f, 1.0f);
        const double r = std::sqrt(-2.0 * std::log(u1));
        const double theta = 6.283185307179586 * u2;
        values_[size_t(2 * k)] = U + 4.0 * r * std::cos(theta);
        values_[size_t(2 * k + 1)] = U + 4.0 * r * std::sin(theta);
    }
    const int top = TopGrade();
    grades_.clear();
    for (double v : values_) {
        // Cuts down above U and rounds to the nearest at or below it. With U = 5, 5.9 gives 5, 4.6
        // gives 5 and 4.4 gives 4. An odd count's unused 0.0 becomes 0 and is clamped to 1.
        const int g = v > U ? int(std::trunc(v)) : int(std::trunc(v + 0.5));
        grades_.push_back(std::clamp(g, 1, top));
    }
    return grades_;
}

// Each turn adds a batch, waits, then moves the tide clock. TideTime counts up between tides and
// down during one; it is reset here because it outlives the run.
engine::Routine SceneManager::LoadAI() {
    TideTime = 0;
    isTide = false;
    auto& rnd = eng().random();
    const int top = TopGrade();
    for (;;) {
        // The batch.
        if (!IsPlay) co_return;
        const int g = playerScript->Grade();
        const int t0 = levelData.Tuple[0], t1 = levelData.Tuple[1];
        if (g == top) {
            const int count = rnd.range(t0, t1 + 1);
            for (int i = 0; i < count; ++i) {
                QueueControl* lane = queueControls[size_t(rnd.range(0, int(queueControls.size())))].get();
                // The int draw leaves out its upper bound, as the lane index relies on, so these
                // creatures stay below the top grade.
                lane->LoadAI(rnd.range(1, top), false);
            }
        } else {
            // The limit is tested once per batch, so a batch begun just under it is not cut short
            // by it.
            if (int(mowaI.size()) < levelData.MaxCount) {
                const int count = rnd.range(t0, t1);
                for (int grade : GetRandom(g, count)) {
                    QueueControl* lane = PickLane([](const QueueControl& q) { return q.AICount <= 2; });
                    if (!lane) break;  // every lane is full: the rest of the batch is dropped
                    lane->LoadAI(grade, false);
                }
            }
        }
        // A tide under way goes on adding its creatures whatever the player's grade.
        if (isTide && int(mowaI.size()) < 2 * levelData.MaxCount) {
            // Tide creatures centre two grades above the player, with double the field limit and
            // room for a fifth creature on a lane.
            const int count = rnd.range(t0, t1);
            for (int grade : GetRandom(g + 2, count)) {
                QueueControl* lane = PickLane([](const QueueControl& q) { return q.aIs.size() <= 4; });
                if (!lane) break;
                eng().log().info("生成多余");
                lane->LoadAI(grade, true);
            }
        }
        // Kept in a member because the tide clock advances by this drawn value after the wait.
        wait = isTide ? rnd.range(0.3f, 1.0f) : rnd.range(0.3f, levelData.UpdateTime);
        co_await engine::WaitGame{wait};

        // The resumption: the tide cycle.
        if (TideTime > 30 && !isTide && playerScript->Grade() < top - 1) {
            isTide = true;
            // From here the clock counts down from 10. The continue below skips that step, so the
            // 3 second warning does not shorten the tide.
            TideTime = 10;
            eng().log().info("大虫虫来啦！！！！！！！！！！！！！");
            if (auto* hud = GlobalCanvas::Instance().FindUI<GamUI>("GamUI", UILayer::Middle))
                hud->DoWarning();
            co_await engine::WaitGame{3};
            continue;
        }
        if (isTide) {
            TideTime -= wait;
            if (TideTime <= 0) {
                isTide = false;
                TideTime = 0;
                eng().log().info("大虫虫结束了！！！！！！！！！！！！！");
            }
        } else {
            TideTime += wait;
        }
    }
}

engine::Routine SceneManager::LoadProp() {
    auto& gc = GlobalCanvas::Instance();
    const engine::Vec2 Up = gc.GetUILayer(UILayer::PosUp)->worldPosition();
    const engine::Vec2 Down = gc.GetUILayer(UILayer::PosDown)->worldPosition();
    auto& rnd = eng().random();
    for (;;) {
        if (!IsPlay) co_return;
        // The wait comes first, so a run opens with 3 to 6 seconds without props.
        co_await engine::WaitGame{rnd.range(3.0f, 6.0f)};
        const float y1 = rnd.range(Down.y, Up.y);
        const engine::Vec2 left = engine::Vec2{Down.x, y1} * PosBase;
        const float y2 = rnd.range(Down.y, Up.y);
        const engine::Vec2 right = engine::Vec2{Up.x, y2} * PosBase;
        const int r = rnd.range(0, 100), t = rnd.range(0, 100);
        // Two separate draws give MaxGrade and UPEX 15% each, Bomb and DoubleEX 35% each.
        const PropEnum kind = r < 30 ? (t < 50 ? PropEnum::MaxGrade : PropEnum::UPEX)
                                     : (t < 50 ? PropEnum::Bomb : PropEnum::DoubleEX);
        PropBase* prop = ObjectPool::Instance().GetProp(kind);
        prop->Init({left, right});
        // Listed so that End can recycle it.
        PropBases.push_back(prop);
    }
}

}  // namespace quorl
