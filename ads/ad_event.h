#pragma once
#include <functional>
#include <vector>

namespace quorl {

/// A multicast callable, as the waterfalls hand their events to their adapters: `+=` adds a
/// receiver (or every receiver of another event), and raising calls them in order.
template <class... Args>
class AdEvent {
public:
    AdEvent& operator+=(std::function<void(Args...)> fn) {
        if (fn) receivers_.push_back(std::move(fn));
        return *this;
    }
    AdEvent& operator+=(const AdEvent& other) {
        for (const auto& r : other.receivers_) receivers_.push_back(r);
        return *this;
    }
    bool empty() const { return receivers_.empty(); }
    void operator()(Args... args) const {
        // A copy: a receiver may change the event while it is raised.
        auto list = receivers_;
        for (auto& r : list) r(args...);
    }

private:
    std::vector<std::function<void(Args...)>> receivers_;
};

}  // namespace quorl
