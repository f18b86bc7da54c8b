/*
 * Moves float properties of images, canvas groups and nodes from their current value to a goal
 * over game time. The public starters read the start value and hand it to add(), which appends a
 * Tween; tick() then walks the list in creation order and sends each new value through apply().
 * Killing or finishing a tween only clears its alive flag, and tick() erases dead entries after
 * its loop, so list positions hold while completion actions run.
 */
#include "engine/time/tween.h"

#include <algorithm>

#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "engine/ui/widgets.h"

namespace engine {

float applyEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        // Overshoots the goal before settling on it: at t = 0.5, u is -0.5 and the result is 1 -
        // 0.338 + 0.425 = 1.087, so setters receive values past `to`.
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

TweenId TweenSystem::add(Property p, Object& target, const Node& node, float from, float to, float seconds,
                         std::function<void()> done, Ease ease) {
    // Ids count up from 1, so a default TweenId (0) matches no tween. A negative duration becomes
    // 0.
    Tween t{nextId_++,
            p,
            &target,
            target.ownerScene(),
            target.id(),
            &node,
            from,
            to,
            std::max<int64_t>(secondsToUs(seconds), 0),
            0,
            ease,
            std::move(done)};
    tweens_.push_back(std::move(t));
    return {tweens_.back().id};
}

TweenId TweenSystem::fillAmount(Image& image, float to, float seconds, std::function<void()> done,
                                Ease ease) {
    return add(Property::ImageFill, image, image.node(), image.fillAmount(), to, seconds, std::move(done),
               ease);
}
TweenId TweenSystem::fade(Image& image, float to, float seconds, std::function<void()> done, Ease ease) {
    return add(Property::ImageAlpha, image, image.node(), image.color().a, to, seconds, std::move(done),
               ease);
}
TweenId TweenSystem::fade(CanvasGroup& group, float to, float seconds, std::function<void()> done,
                          Ease ease) {
    return add(Property::GroupAlpha, group, group.node(), group.alpha(), to, seconds, std::move(done), ease);
}
TweenId TweenSystem::scale(Node& node, float to, float seconds, std::function<void()> done, Ease ease) {
    return add(Property::NodeScale, node, node, node.localScale(), to, seconds, std::move(done), ease);
}

void TweenSystem::apply(Tween& t, float progress) {
    // Asked of the scene, not the target, which may be gone.
    if (!t.scene || !t.scene->alive(t.targetId)) {
        // With the flag cleared, tick() skips the completion action and erases the entry.
        t.alive = false;
        return;
    }
    const float v = t.from + (t.to - t.from) * applyEase(t.ease, progress);
    switch (t.property) {
        case Property::ImageFill:
            static_cast<Image*>(t.target)->setFillAmount(v);
            break;
        case Property::ImageAlpha: {
            auto* img = static_cast<Image*>(t.target);
            // The colour is read anew on each step, so only alpha changes and a tint set during
            // the fade survives.
            Color c = img->color();
            c.a = v;
            img->setColor(c);
            break;
        }
        case Property::GroupAlpha:
            static_cast<CanvasGroup*>(t.target)->setAlpha(v);
            break;
        case Property::NodeScale:
            static_cast<Node*>(t.target)->setLocalScale(v);
            break;
    }
}

TweenSystem::Tween* TweenSystem::findTween(TweenId id) {
    for (auto& t : tweens_)
        if (t.id == id.value && t.alive) return &t;
    return nullptr;
}

void TweenSystem::killAll(const Node& node) {
    for (auto& t : tweens_)
        if (t.node == &node) t.alive = false;
}

void TweenSystem::killAll(const Component& target) {
    // Compares object addresses, so a scale tween, whose target is the node itself, keeps running.
    for (auto& t : tweens_)
        if (t.target == static_cast<const Object*>(&target)) t.alive = false;
}

void TweenSystem::kill(TweenId id) {
    if (auto* t = findTween(id)) t->alive = false;
}

void TweenSystem::complete(TweenId id) {
    auto* t = findTween(id);
    if (!t) return;
    apply(*t, 1);
    t->alive = false;
    // Moved out first because the action may add tweens, which can reallocate the list and leave
    // `t` dangling.
    auto done = std::move(t->done);
    if (done) done();
}

bool TweenSystem::isActive(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.id == id.value && t.alive; });
}

size_t TweenSystem::activeCount() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.alive; }));
}

void TweenSystem::tick() {
    const int64_t dt = time_.gameDeltaUs();
    const size_t n = tweens_.size();  // tweens created by completion actions start next frame
    for (size_t i = 0; i < n; ++i) {
        if (!tweens_[i].alive) continue;
        Tween& t = tweens_[i];
        t.elapsedUs += dt;
        const bool finished = t.elapsedUs >= t.durationUs;
        // With 125000 of 500000 us elapsed, progress is 0.25; at 520000 it is exactly 1, so the
        // tween lands on `to`. A zero duration finishes on its first tick even while game time is
        // frozen, and never reaches the division.
        apply(t, finished || t.durationUs == 0 ? 1.0f : float(double(t.elapsedUs) / double(t.durationUs)));
        if (!t.alive || !finished) continue;
        // Cleared before the action runs, so kill() or complete() with this id from inside it
        // finds nothing.
        t.alive = false;
        auto done = std::move(t.done);
        if (done) done();  // may push new tweens: `t` must not be used after this
    }
    std::erase_if(tweens_, [](const Tween& t) { return !t.alive; });
}

}  // namespace engine
