#include "app/bot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/engine.h"
#include "engine/ui/pointer.h"

namespace app {

using engine::Vec2;

void Finger::down(Vec2 px) {
    engine_.input().pointerDown(px);
    down_ = true;
    at_ = px;
}

void Finger::moveTo(Vec2 px) {
    if (!down_) return;
    engine_.input().pointerMove(px);
    at_ = px;
}

void Finger::up() {
    if (!down_) return;
    engine_.input().pointerUp();
    down_ = false;
}

Vec2 Finger::toScreen(Vec2 world) const { return engine_.platform().worldToScreen(world); }
Vec2 Finger::toWorld(Vec2 px) const { return engine_.platform().screenToWorld(px); }

bool Finger::onWidget(Vec2 px) const {
    return engine::PointerDispatcher::selectableAt(engine_.scene(), toWorld(px)) != nullptr;
}

Vec2 Finger::screenSize() const {
    return {float(engine_.platform().screenWidth()), float(engine_.platform().screenHeight())};
}

namespace {

float length(Vec2 v) { return std::sqrt(v.lengthSquared()); }

// What a thumb does on a phone: presses somewhat below the creature so it stays in sight, drags at
// a bounded speed and lifts to take a new grip when it nears the screen's edge.
class Hand {
public:
    explicit Hand(engine::Random& rnd) : rnd_(rnd) {}

    /// Drags so that the creature seen at `at` heads for `goal` (canvas units) at up to `speed`
    /// pixels a second; `dt` is the frame's time.
    void steer(Finger& f, Vec2 at, Vec2 goal, float speed, float dt) {
        if (regrip_ > 0) {
            regrip_ -= dt;
            return;
        }
        if (!f.isDown()) {
            press(f, at);
            return;
        }
        // How far the creature moved for the finger's last move tells the drag's ratio.
        learn(at);
        const Vec2 want = goal - at;
        const float d = length(want);
        if (d < 2) {
            last_ = {};
            lastAt_ = at;
            return;
        }
        // Ease in on the goal: the last stretch slower, as a hand settles.
        const Vec2 fingerWant{want.x / ratio_.x, want.y / ratio_.y};
        const float fd = length(fingerWant);
        const float px = std::min(speed * dt, fd * std::min(1.0f, dt / 0.08f));
        const Vec2 step = fingerWant * (px / fd);
        const Vec2 next = f.at() + step;
        const Vec2 size = f.screenSize();
        if (next.x < kEdge || next.y < kEdge || next.x > size.x - kEdge || next.y > size.y - kEdge) {
            f.up();
            regrip_ = rnd_.range(0.05f, 0.12f);
            last_ = {};
            return;
        }
        f.moveTo(next);
        last_ = step;
        lastAt_ = at;
    }

    void lift(Finger& f) {
        f.up();
        last_ = {};
    }

    /// The drag's ratio as learnt: canvas units the creature moves for one pixel of the finger,
    /// across and up.
    Vec2 ratio() const { return ratio_; }
    /// Where the creature can go, as a player soon knows: not quite to the screen's sides, not
    /// into the bottom quarter nor under the bars at the top.
    Vec2 lo() const { return {-kCanvasHalf.x + 30, -kCanvasHalf.y + 300}; }
    Vec2 hi() const { return {kCanvasHalf.x - 30, kCanvasHalf.y - 210}; }

private:
    static constexpr float kEdge = 24;
    static constexpr Vec2 kCanvasHalf{engine::kCanvasSize.x * 0.5f, engine::kCanvasSize.y * 0.5f};

    void press(Finger& f, Vec2 at) {
        const Vec2 size = f.screenSize();
        Vec2 px = f.toScreen(at) + Vec2{rnd_.range(-20.0f, 20.0f), -rnd_.range(50.0f, 90.0f)};
        px.x = std::clamp(px.x, 2 * kEdge, size.x - 2 * kEdge);
        px.y = std::clamp(px.y, 2 * kEdge, size.y - 2 * kEdge);
        // Never on a button: a little higher, then lower, until the spot is free.
        for (int i = 1; i < 8 && f.onWidget(px); ++i) px.y += (i % 2 ? 1.0f : -1.0f) * 40.0f * float(i);
        f.down(px);
        last_ = {};
        lastAt_ = at;
    }

    void learn(Vec2 at) {
        const Vec2 moved = at - lastAt_;
        for (int axis = 0; axis < 2; ++axis) {
            const float fing = axis ? last_.y : last_.x;
            const float went = axis ? moved.y : moved.x;
            float& ratio = axis ? ratio_.y : ratio_.x;
            // Only clean strokes teach: a creature held at an edge, or drawn in by the zoom, moves less.
            if (std::abs(fing) >= 1.5f && went * fing > 0 && std::abs(went) > 0.5f * std::abs(fing) * ratio)
                ratio += (std::abs(went) / std::abs(fing) - ratio) * 0.05f;
        }
    }

    engine::Random& rnd_;
    Vec2 ratio_{1, 1};
    Vec2 last_, lastAt_;
    float regrip_ = 0;
};

// A creature's place `t` seconds on, as its movement so far says.
Vec2 ahead(const SeenThing& c, float t) { return c.pos + c.velocity * t; }

class Careful final : public Steering {
public:
    Careful(uint32_t seed, bool seeksProps) : rnd_(seed), hand_(rnd_), seeksProps_(seeksProps) {}

    void play(const FieldView& view, Finger& finger, float dt) override {
        const SeenPlayer& me = view.player;
        if (!me.shown) {
            hand_.lift(finger);
            return;
        }
        if (!planned_) goal_ = me.pos;
        think_ -= dt;
        if (think_ <= 0 || !planned_) {
            plan(view);
            // A person takes in the field a few times a second, not every frame.
            think_ = rnd_.range(0.12f, 0.25f);
            planned_ = true;
        }
        hand_.steer(finger, me.pos, goal_, kFingerSpeed, dt);
    }

    bool wantsBomb(const FieldView& view, float held) override {
        return danger_ || held > 3 || view.creatures.size() >= 10;
    }

private:
    static constexpr float kFingerSpeed = 1100;  // pixels a second, a brisk drag
    static constexpr float kHorizon = 1.2f;      // seconds looked ahead
    static constexpr float kStep = 0.15f;
    static constexpr float kMargin = 28;  // canvas units kept between the pictures of a bigger one
    static constexpr float kTypicalSpeed = 115;
    static constexpr size_t kMaxSteps = 16;  // more than the look-ahead's steps

    // The way a creature seen for the first time goes: in from the side it is on.
    Vec2 velocityOf(const SeenThing& c) const {
        if (c.known) return c.velocity;
        return {c.pos.x < 0 ? kTypicalSpeed : -kTypicalSpeed, 0};
    }

    Vec2 clampToArea(Vec2 p, float r) const {
        const Vec2 lo = hand_.lo(), hi = hand_.hi();
        return {std::clamp(p.x, std::min(lo.x + r * 0.5f, 0.0f), std::max(hi.x - r * 0.5f, 0.0f)),
                std::clamp(p.y, std::min(lo.y + r * 0.5f, 0.0f), std::max(hi.y - r * 0.5f, 0.0f))};
    }

    // An axis-aligned box around a set of points.
    struct Box {
        float lox = 1e30f, loy = 1e30f, hix = -1e30f, hiy = -1e30f;
        void add(Vec2 p) {
            lox = std::min(lox, p.x);
            loy = std::min(loy, p.y);
            hix = std::max(hix, p.x);
            hiy = std::max(hiy, p.y);
        }
        /// True when the boxes are further than `gap` apart across or up, so that any two of their
        /// points are too.
        bool apart(const Box& o, float gap) const {
            return lox - o.hix > gap || o.lox - hix > gap || loy - o.hiy > gap || o.loy - hiy > gap;
        }
    };
    // A test on squared distances against `within` squared can skip a pair of boxes this far apart:
    // a little more than `within`, so that rounding cannot bring a pair back inside.
    static float clearOf(float within) { return within * 1.001f + 0.01f; }

    // A path's places, left uninitialised (a Vec2 clears itself, which a candidate would pay for).
    struct Places {
        float x[kMaxSteps], y[kMaxSteps];
        void set(size_t j, Vec2 p) {
            x[j] = p.x;
            y[j] = p.y;
        }
        Vec2 operator[](size_t j) const { return {x[j], y[j]}; }
    };

    // What the cost of a path needs of a bigger creature, worked out once a plan.
    struct Threat {
        Box box;  // its places over the look-ahead
        float touch, near2, clear, weight;
    };
    struct Food {
        Box box;
        float reach2, clear, worth;
    };

    // The sixteen directions of the candidates' ring, worked out at run time once (the step is read
    // through a volatile so the compiler cannot fold the sines and cosines with other arithmetic).
    static const std::array<Vec2, 16>& ring() {
        static const std::array<Vec2, 16> dirs = [] {
            static volatile float step = 0.3926991f;
            std::array<Vec2, 16> d;
            for (int k = 0; k < 16; ++k) {
                const float a = float(k) * step;
                d[size_t(k)] = {std::cos(a), std::sin(a)};
            }
            return d;
        }();
        return dirs;
    }

    void plan(const FieldView& view) {
        const SeenPlayer& me = view.player;
        // What it can count on: a little less than the finger's best.
        const float speed = kFingerSpeed * std::min(hand_.ratio().x, hand_.ratio().y) * 0.7f;
        threats_.clear();
        food_.clear();
        worth_.clear();
        for (const SeenThing& c : view.creatures) {
            SeenThing t = c;
            t.velocity = velocityOf(c);
            if (me.topForm || c.grade <= me.grade) {
                food_.push_back(t);
                worth_.push_back(std::pow(1.6f, float(c.grade - me.grade)));
            } else
                threats_.push_back(t);
        }
        if (seeksProps_ && !me.topForm)
            for (const SeenThing& p : view.props) {
                SeenThing t = p;
                t.grade = me.grade;  // worth a meal of its own grade
                food_.push_back(t);
                worth_.push_back(1);
            }

        candidates_.clear();
        candidates_.push_back(me.pos);
        candidates_.push_back(goal_);
        for (const Vec2 dir : ring())
            for (float reach : {70.0f, 160.0f, 300.0f}) candidates_.push_back(me.pos + dir * reach);
        // Where each creature will be at every look-ahead step, worked out once for all candidates.
        steps_.clear();
        soon_.clear();
        early_.clear();
        for (float t = 0; t <= kHorizon && steps_.size() < kMaxSteps; t += kStep) {
            steps_.push_back(t);
            soon_.push_back(1.5f - t / kHorizon);
            early_.push_back(1.3f - t / kHorizon);
        }
        const size_t k = steps_.size();
        threatsAhead_.clear();
        threatInfo_.clear();
        for (const SeenThing& c : threats_) {
            Threat th;
            for (float t : steps_) {
                threatsAhead_.push_back(ahead(c, t));
                th.box.add(threatsAhead_.back());
            }
            th.touch = (me.radius + c.radius) * 0.85f;
            th.near2 = (th.touch + kMargin) * (th.touch + kMargin);
            th.clear = clearOf(th.touch + kMargin);
            // A touch that takes the last hearts counts the most.
            th.weight = c.grade - me.grade >= me.hearts ? 3.0f : 1.0f;
            threatInfo_.push_back(th);
        }
        foodAhead_.clear();
        foodMidway_.clear();
        foodInfo_.clear();
        byWorth_.clear();
        for (size_t i = 0; i < food_.size(); ++i) {
            const SeenThing& f = food_[i];
            Food fo;
            for (float t : steps_) {
                foodAhead_.push_back(ahead(f, t));
                fo.box.add(foodAhead_.back());
            }
            foodMidway_.push_back(ahead(f, kHorizon * 0.5f));
            const float reach = (me.radius + f.radius) * 0.8f;
            fo.reach2 = reach * reach;
            fo.clear = clearOf(reach);
            fo.worth = worth_[i];
            foodInfo_.push_back(fo);
            byWorth_.push_back(uint32_t(i));
        }
        // The nearness of the next meal is a largest value, the same in any order: taken from the
        // worthiest first, it stops at the first meal worth no more than the best so far.
        for (size_t i = 1; i < byWorth_.size(); ++i)
            for (size_t j = i; j > 0 && worth_[byWorth_[j]] > worth_[byWorth_[j - 1]]; --j)
                std::swap(byWorth_[j], byWorth_[j - 1]);
        for (size_t i = 0; i < food_.size(); ++i) {
            // Where it can be caught: the first look-ahead step it is within reach.
            for (size_t j = 0; j < k; ++j) {
                const Vec2 at = foodAhead_[i * k + j];
                if (length(at - me.pos) <= speed * steps_[j] + me.radius) {
                    candidates_.push_back(at);
                    break;
                }
            }
        }

        float best = 1e30f;
        Vec2 choice = me.pos;
        bool danger = false;
        for (Vec2 q : candidates_) {
            q = clampToArea(q, me.radius);
            bool hit = false;
            const float cost = costOf(me, q, speed, best, hit);
            if (cost < best) {
                best = cost;
                choice = q;
                danger = hit;
            }
        }
        goal_ = choice;
        danger_ = danger;
    }

    // What heading for `q` costs: the bigger creatures it comes near, less the meals on the way and
    // the nearness of the next one where it ends. Stops early, returning a value no less than
    // `best`, once the cost cannot come under `best`.
    float costOf(const SeenPlayer& me, Vec2 q, float speed, float best, bool& hit) {
        const Vec2 way = q - me.pos;
        const float dist = length(way);
        const Vec2 dir = dist > 0 ? way * (1 / dist) : Vec2{};
        const size_t k = steps_.size();
        // The path's places at each step, worked out when a creature comes near enough to need them.
        const auto pathAt = [&](size_t j) { return me.pos + dir * std::min(dist, speed * steps_[j]); };
        Places path;  // not cleared: filled before it is read
        bool pathKnown = false;
        const auto needPath = [&] {
            if (pathKnown) return;
            for (size_t j = 0; j < k; ++j) path.set(j, pathAt(j));
            pathKnown = true;
        };
        // Along the path each coordinate only grows or only shrinks (the distance covered grows
        // with the step, and every rounding on the way is monotonic), so its ends bound it.
        Box pathBox;
        pathBox.add(pathAt(0));
        pathBox.add(pathAt(k - 1));
        float meals = 0;
        for (size_t i = 0; i < food_.size(); ++i) {
            const Food& f = foodInfo_[i];
            if (pathBox.apart(f.box, f.clear)) continue;
            needPath();
            const Vec2* at = &foodAhead_[i * k];
            for (size_t j = 0; j < k; ++j)
                if ((path[j] - at[j]).lengthSquared() < f.reach2) {
                    meals += f.worth * early_[j];
                    break;
                }
        }
        // Room to move: the middle of the area is worth a little.
        const float off = std::max(std::abs(q.x) - 200, 0.0f) + std::max(std::abs(q.y - 40) - 260, 0.0f);
        // Each step of this sum rounds monotonically, so with a part of the threats' cost, or the
        // most the next meal's nearness can be (the worthiest meal's worth), it bounds the whole
        // from below: once that bound is no less than `best`, the rest is not worked out.
        const auto total = [&](float threatCost, float nearest) {
            return threatCost - 3 * meals - nearest + off * 0.004f + dist * 0.0005f;
        };
        const float nearestAtMost = byWorth_.empty() ? 0.0f : worth_[byWorth_[0]];
        if (total(0, nearestAtMost) >= best) return total(0, nearestAtMost);
        float cost = 0;
        for (size_t i = 0; i < threats_.size(); ++i) {
            const Threat& th = threatInfo_[i];
            // Never within `near` of the path at any step: it adds nothing.
            if (pathBox.apart(th.box, th.clear)) continue;
            needPath();
            const Vec2* at = &threatsAhead_[i * k];
            float worst = 0;
            for (size_t j = 0; j < k; ++j) {
                const float d2 = (path[j] - at[j]).lengthSquared();
                if (d2 < th.near2) {
                    const float gap = std::sqrt(d2) - th.touch;
                    const float soon = soon_[j];
                    worst = std::max(worst, gap < 0 ? 40 * soon : 4 * soon * (kMargin - gap) / kMargin);
                }
            }
            if (worst >= 20) hit = true;
            cost += worst * th.weight;
            if (worst > 0 && total(cost, nearestAtMost) >= best) return total(cost, nearestAtMost);
        }
        float next = 0;
        for (uint32_t i : byWorth_) {
            const float worth = worth_[i];
            // exp of a negative number is at most 1: this meal and the rest cannot raise `next`.
            if (worth <= next) break;
            next = std::max(next, worth * std::exp(-length(q - foodMidway_[i]) / 250));
        }
        return total(cost, next);
    }

    engine::Random rnd_;
    Hand hand_;
    bool seeksProps_;
    bool planned_ = false, danger_ = false;
    float think_ = 0;
    Vec2 goal_;
    std::vector<SeenThing> threats_, food_;
    std::vector<float> worth_;
    std::vector<Vec2> candidates_;
    // The look-ahead's times and the things' places at each (a row per thing).
    std::vector<float> steps_, soon_, early_;
    std::vector<Vec2> threatsAhead_, foodAhead_, foodMidway_;
    std::vector<Threat> threatInfo_;
    std::vector<Food> foodInfo_;
    std::vector<uint32_t> byWorth_;
};

// A new player: drags this way and that, lifts, waits, drags again, heedless of what comes.
class Clumsy final : public Steering {
public:
    explicit Clumsy(uint32_t seed) : rnd_(seed) {}

    void play(const FieldView& view, Finger& finger, float dt) override {
        if (!view.player.shown) {
            finger.up();
            return;
        }
        timer_ -= dt;
        if (!finger.isDown()) {
            if (timer_ > 0) return;
            const Vec2 size = finger.screenSize();
            Vec2 px = finger.toScreen(view.player.pos) +
                      Vec2{rnd_.range(-80.0f, 80.0f), rnd_.range(-160.0f, 40.0f)};
            px.x = std::clamp(px.x, 30.0f, size.x - 30);
            px.y = std::clamp(px.y, 30.0f, size.y - 30);
            if (finger.onWidget(px)) return;
            finger.down(px);
            const float a = rnd_.range(0.0f, 6.2831853f);
            dir_ = {std::cos(a), std::sin(a)};
            speed_ = rnd_.range(150.0f, 900.0f);
            timer_ = rnd_.range(0.2f, 1.2f);
            return;
        }
        if (timer_ <= 0) {
            finger.up();
            timer_ = rnd_.range(0.2f, 1.5f);
            return;
        }
        // A wobbly stroke.
        const float turn = rnd_.range(-0.15f, 0.15f);
        dir_ = {dir_.x * std::cos(turn) - dir_.y * std::sin(turn),
                dir_.x * std::sin(turn) + dir_.y * std::cos(turn)};
        const Vec2 size = finger.screenSize();
        Vec2 next = finger.at() + dir_ * (speed_ * dt);
        if (next.x < 10 || next.y < 10 || next.x > size.x - 10 || next.y > size.y - 10) {
            finger.up();
            timer_ = rnd_.range(0.2f, 1.0f);
            return;
        }
        finger.moveTo(next);
    }

    bool wantsBomb(const FieldView&, float held) override { return held > 2; }

private:
    engine::Random rnd_;
    Vec2 dir_;
    float speed_ = 0, timer_ = 0;
};

}  // namespace

std::unique_ptr<Steering> makeSteering(BotKind kind, uint32_t seed, bool seeksProps) {
    if (kind == BotKind::Clumsy) return std::make_unique<Clumsy>(seed);
    return std::make_unique<Careful>(seed, seeksProps);
}

}  // namespace app
