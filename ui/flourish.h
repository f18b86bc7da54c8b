#pragma once
#include <functional>

namespace engine {
class CanvasGroup;
class Image;
class Node;
}  // namespace engine

namespace quorl {

/// A moment's flourish on a part of a screen (a level up, a new best, a world unlocked): the part
/// pops in, its "Burst" child grows and fades behind it, and unless it stays (a badge) it fades out
/// and hides, under a second in all. It runs on the engine's tweens in game time, so a pause holds
/// it; the part catches no pointer, so play goes on under it. The part needs a CanvasGroup.
class Flourish {
public:
    static constexpr float kPop = 0.22f;   // the pop in, easing out past its size and back
    static constexpr float kHold = 0.38f;  // shown whole
    static constexpr float kFade = 0.3f;   // fading out
    static constexpr float kBurst = 0.5f;  // the burst's growth and fade
    static constexpr float kSeconds = kPop + kHold + kFade;

    /// Takes `part` of the screen `screen` (named in errors) and hides it.
    void Bind(engine::Node& part, const char* screen);
    /// Plays it from its start (again, if it was showing); `stay` keeps the part up after the pop.
    /// `hidden` runs when the part has faded out and hidden itself (not when stopped).
    void Play(bool stay = false, std::function<void()> hidden = {});
    /// Hides it at once, its tweens stopped.
    void Stop();
    bool Showing() const;
    engine::Node* Part() const { return part_; }

private:
    engine::Node* part_ = nullptr;
    engine::CanvasGroup* group_ = nullptr;
    engine::Image* burst_ = nullptr;
};

}  // namespace quorl
