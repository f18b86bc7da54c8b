#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

class CanvasGroup;
class Component;
class Image;
class Node;
class Time;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBack };

/// Identifies one tween; stale ids are harmless.
struct TweenId {
    uint64_t value = 0;
};

/// Tweens of float properties in game time. Each starts from the property's value at the moment it
/// is created; completion actions run in creation order; stop and complete are idempotent, and the
/// tweens of a destroyed node die with it without completing.
class TweenSystem {
public:
    explicit TweenSystem(const Time& time) : time_(time) {}

    TweenId fillAmount(Image& image, float to, float seconds, std::function<void()> done = {},
                       Ease ease = Ease::Linear);
    TweenId fade(Image& image, float to, float seconds, std::function<void()> done = {},
                 Ease ease = Ease::Linear);
    TweenId fade(CanvasGroup& group, float to, float seconds, std::function<void()> done = {},
                 Ease ease = Ease::Linear);
    TweenId scale(Node& node, float to, float seconds, std::function<void()> done = {},
                  Ease ease = Ease::Linear);

    /// Stops every tween of `node` (on the node itself or its components) without completing them.
    void killAll(const Node& node);
    /// Stops every tween of the component `target` (removed from a node that lives on).
    void killAll(const Component& target);
    void kill(TweenId id);
    /// Jumps the tween to its end and runs its completion action (once).
    void complete(TweenId id);
    bool isActive(TweenId id) const;
    size_t activeCount() const;

    /// Advances every tween by the frame's game time (once per frame).
    void tick();

private:
    enum class Property : uint8_t { ImageFill, ImageAlpha, GroupAlpha, NodeScale };
    struct Tween {
        uint64_t id;
        Property property;
        Object* target;  // read only while the scene holds targetId alive
        const Scene* scene;
        ObjectId targetId;
        const Node* node;
        float from, to;
        int64_t durationUs, elapsedUs = 0;
        Ease ease;
        std::function<void()> done;
        bool alive = true;
    };
    TweenId add(Property p, Object& target, const Node& node, float from, float to, float seconds,
                std::function<void()> done, Ease ease);
    void apply(Tween& t, float progress);
    Tween* findTween(TweenId id);

    const Time& time_;
    std::vector<Tween> tweens_;
    uint64_t nextId_ = 1;
};

float applyEase(Ease ease, float t);

}  // namespace engine
