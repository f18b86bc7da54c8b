#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// The primary pointer (mouse or first touch) and key presses. Events arrive at any time (from the
/// window or the script driver); beginFrame() latches them into what this frame sees. Positions are
/// screen pixels of the game's viewport, origin at the bottom left, y up.
class Input {
public:
    void pointerDown(Vec2 px);
    void pointerMove(Vec2 px);
    void pointerUp();
    void keyDown(std::string key);

    void beginFrame();

    bool pressedThisFrame() const { return pressed_; }
    bool releasedThisFrame() const { return released_; }
    bool held() const { return held_; }
    Vec2 position() const { return position_; }
    Vec2 pressPosition() const { return pressPos_; }
    Vec2 releasePosition() const { return releasePos_; }
    /// True when `key` (e.g. "A") went down this frame.
    bool keyPressedThisFrame(const std::string& key) const;
    /// The keys that went down this frame, in order.
    const std::vector<std::string>& keysThisFrame() const { return keys_; }

private:
    bool pendingPress_ = false, pendingRelease_ = false, pendingHeld_ = false;
    Vec2 pendingPos_, pendingPressPos_, pendingReleasePos_;
    std::vector<std::string> pendingKeys_, keys_;
    bool pressed_ = false, released_ = false, held_ = false;
    Vec2 position_, pressPos_, releasePos_;
};

}  // namespace engine
