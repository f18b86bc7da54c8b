#pragma once
// The bot's hand on the field: one finger that presses, drags and lifts through the engine's input
// as a person's does, and the two ways of playing it steers with. Each decides from what it sees
// (a FieldView) and draws from a generator of its own, so the game's random sequence is untouched.

#include <cstdint>
#include <memory>
#include <string>

#include "app/field_view.h"
#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {
class Engine;
}

namespace app {

/// The bot's one finger, in screen pixels (origin bottom left, y up). Moves take effect in the
/// next frame, as the window's mouse events do.
class Finger {
public:
    explicit Finger(engine::Engine& engine) : engine_(engine) {}
    void down(engine::Vec2 px);
    void moveTo(engine::Vec2 px);
    void up();
    bool isDown() const { return down_; }
    engine::Vec2 at() const { return at_; }
    /// The screen pixel of a canvas point, and back.
    engine::Vec2 toScreen(engine::Vec2 world) const;
    engine::Vec2 toWorld(engine::Vec2 px) const;
    /// True when a press at `px` would land on a button or toggle.
    bool onWidget(engine::Vec2 px) const;
    engine::Vec2 screenSize() const;

private:
    engine::Engine& engine_;
    bool down_ = false;
    engine::Vec2 at_;
};

/// One way of playing the field.
class Steering {
public:
    virtual ~Steering() = default;
    /// One frame of play, `dt` seconds of game time after the last: look at `view`, move `finger`.
    virtual void play(const FieldView& view, Finger& finger, float dt) = 0;
    /// True when a bomb ready to fire should be fired now.
    virtual bool wantsBomb(const FieldView& view, float heldSeconds) = 0;
};

enum class BotKind { Careful, Clumsy };

/// "careful" steers to the nearest creature it may eat and away from the paths of bigger ones
/// (towards props too when `seeksProps`); "clumsy" drags at random, as a new player might.
std::unique_ptr<Steering> makeSteering(BotKind kind, uint32_t seed, bool seeksProps);

}  // namespace app
