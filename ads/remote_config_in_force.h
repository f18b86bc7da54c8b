#pragma once
#include <atomic>
#include <memory>

#include "ads/remote_config_data.h"

namespace quorl {

/// The show probabilities in force. Replaced as a whole by one atomic store (from a worker at
/// start-up, from the main thread after activation); a reader takes one reference per play request
/// and sees the old object or the new one, never a mix. An installed object is never changed.
class RemoteConfigInForce {
public:
    RemoteConfigInForce() : current_(std::make_shared<const RemoteConfigJson>()) {}

    /// The configuration in force now (never null).
    std::shared_ptr<const RemoteConfigJson> load() const { return current_.load(std::memory_order_acquire); }
    /// Installs `config` in place of the one in force.
    void store(RemoteConfigJson config) {
        current_.store(std::make_shared<const RemoteConfigJson>(std::move(config)),
                       std::memory_order_release);
    }

private:
    std::atomic<std::shared_ptr<const RemoteConfigJson>> current_;
};

}  // namespace quorl
