#pragma once
// The listeners one adapter adds to the SDK's event signals, removed together.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ads/sdk/mediation_sdk.h"
#include "engine/ui/signal.h"

namespace quorl {

class SdkSubscriptions {
public:
    /// Starts a new set on `sdk`, removing the listeners of the one before.
    void begin(const std::shared_ptr<adsdk::MediationSdk>& sdk) {
        removeAll();
        sdk_ = sdk;
        active_ = true;
    }
    /// Adds `fn` to `signal`, one of the SDK's given to begin().
    template <class... Args, class F>
    void add(engine::Signal<Args...>& signal, F fn) {
        const engine::ListenerId id = signal.add(std::function<void(Args...)>(std::move(fn)));
        removers_.push_back([&signal, id] { signal.remove(id); });
    }
    /// Removes every listener of the set; nothing when the SDK is gone, its signals with it.
    void removeAll() {
        if (auto sdk = sdk_.lock()) {
            for (auto& remove : removers_) remove();
            active_ = false;
        }
        removers_.clear();
    }
    bool active() const { return active_; }

private:
    std::weak_ptr<adsdk::MediationSdk> sdk_;
    std::vector<std::function<void()>> removers_;
    bool active_ = false;
};

}  // namespace quorl
