#pragma once
// One place that maps an ad network's key to its adapter, for each kind of waterfall.

#include <memory>
#include <string>

namespace quorl {

/// A new adapter of kind `Base` for the network `key` ("admob", "csj", "audiencenetwork", "max"),
/// or nullptr for a key no network answers to. The caller owns it.
template <class Base, class Admob, class Csj, class AudienceNetwork, class Max>
std::unique_ptr<Base> makeNetworkAdapter(const std::string& key) {
    if (key == "admob") return std::make_unique<Admob>();
    if (key == "csj") return std::make_unique<Csj>();
    if (key == "audiencenetwork") return std::make_unique<AudienceNetwork>();
    if (key == "max") return std::make_unique<Max>();
    return nullptr;
}

}  // namespace quorl
