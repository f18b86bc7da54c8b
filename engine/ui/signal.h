#pragma once
// Listeners, stored callbacks and lifetimes. The rule for game code:
// - A listener that captures `this` (or a raw pointer to any node or component) is added with that
//   object as its owner, `add(owner, fn)`: once the owner is destroyed the signal skips the listener
//   and drops it, so the pointer is never used after that.
// - A callback kept anywhere else (an action handed to a service, a completion kept by another
//   object) is wrapped with `guarded(owner, fn)`, which does nothing once its owner is destroyed.
// - Anything else a listener reaches later is held as a Ref<T> and checked when the listener runs.
// A raw pointer is fine within one call, and for objects that die with the owner (its own node's
// children and components).

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {

/// Names one listener of one signal, for removing it.
using ListenerId = uint64_t;

/// Listeners called in the order they were added. Emission is safe against listeners that add,
/// remove or emit again while it runs: added ones run from the next emission on, removed ones are
/// not called again, even later in the same emission.
template <class... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    /// A listener that lives as long as the signal, or until removed.
    ListenerId add(std::function<void(Args...)> fn) {
        return push(Ref<const Object>(), false, std::move(fn));
    }
    /// A listener that ends when `owner` is destroyed. The owner must already be in the scene: a
    /// component adds its listeners in awake(), not in its constructor.
    ListenerId add(const Object& owner, std::function<void(Args...)> fn) {
        assert(owner.ownerScene() && "the owner is not in the scene yet");
        return push(Ref<const Object>(&owner), true, std::move(fn));
    }
    /// Removes one listener; false when it was not (or no longer) there.
    bool remove(ListenerId id) {
        for (auto& l : listeners_)
            if (l->id == id && !l->removed) {
                drop(*l);
                tidy();
                return true;
            }
        return false;
    }
    void removeAll() {
        for (auto& l : listeners_) drop(*l);
        tidy();
    }

    void invoke(Args... args) {
        // Listeners live in their own allocations, so one that runs stays put while others are
        // added; removed ones are only freed once the outermost emission has finished.
        struct Depth {
            Signal& s;
            explicit Depth(Signal& sig) : s(sig) { ++s.depth_; }
            ~Depth() {
                --s.depth_;
                s.tidy();
            }
        } depth(*this);
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            Listener& l = *listeners_[i];
            if (l.removed) continue;
            if (l.guarded && !l.owner) {
                drop(l);
                continue;
            }
            l.fn(args...);
        }
    }

    /// Listeners that would still run (their owners alive).
    size_t size() const {
        size_t n = 0;
        for (auto& l : listeners_) n += !l->removed && (!l->guarded || l->owner);
        return n;
    }

private:
    struct Listener {
        ListenerId id;
        Ref<const Object> owner;
        bool guarded;
        std::function<void(Args...)> fn;
        bool removed = false;
    };

    ListenerId push(Ref<const Object> owner, bool guarded, std::function<void(Args...)> fn) {
        tidy();
        const ListenerId id = next_++;
        listeners_.push_back(std::make_unique<Listener>(Listener{id, owner, guarded, std::move(fn)}));
        return id;
    }
    void drop(Listener& l) {
        l.removed = true;
        dirty_ = true;
    }
    // Frees removed listeners, unless an emission is walking the list.
    void tidy() {
        if (depth_ > 0 || !dirty_) return;
        std::erase_if(listeners_, [](const auto& l) { return l->removed; });
        dirty_ = false;
    }

    std::vector<std::unique_ptr<Listener>> listeners_;
    ListenerId next_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

/// `fn` wrapped so that it does nothing once `owner` is destroyed: for callbacks stored by other
/// objects (actions handed to services, completions) that may outlive the object they act on.
template <class F>
std::function<void()> guarded(const Object& owner, F fn) {
    return [owner = Ref<const Object>(&owner), fn = std::move(fn)]() mutable {
        if (owner) fn();
    };
}

}  // namespace engine
