/*
 * Gathers pointer and key events in pending fields, which beginFrame() copies to the fields the
 * getters read, so answers hold steady for a whole frame.
 */
#include "engine/ui/input.h"

#include <algorithm>

namespace engine {

void Input::pointerDown(Vec2 px) {
    pendingPress_ = true;
    pendingHeld_ = true;
    pendingPos_ = pendingPressPos_ = px;
}

void Input::pointerMove(Vec2 px) { pendingPos_ = px; }

void Input::pointerUp() {
    if (!pendingHeld_ && !pendingPress_) return;
    pendingRelease_ = true;
    pendingHeld_ = false;
    pendingReleasePos_ = pendingPos_;
}

void Input::keyDown(std::string key) { pendingKeys_.push_back(std::move(key)); }

void Input::beginFrame() {
    // A press and release between two frames sets both flags with held_ false, so a quick click
    // still registers.
    pressed_ = pendingPress_;
    released_ = pendingRelease_;
    held_ = pendingHeld_ || (pendingPress_ && !pendingRelease_);
    position_ = pendingPos_;
    pressPos_ = pendingPressPos_;
    releasePos_ = pendingReleasePos_;
    keys_.swap(pendingKeys_);
    pendingKeys_.clear();
    pendingPress_ = pendingRelease_ = false;
}

bool Input::keyPressedThisFrame(const std::string& key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

}  // namespace engine
