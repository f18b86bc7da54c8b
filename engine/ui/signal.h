#pragma once
#include <functional>
#include <vector>

namespace engine {

/// A list of listeners called in the order they were added; listeners are never removed.
template <class... Args>
class Signal {
public:
    void add(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
    void invoke(Args... args) const {
        // A listener may add listeners; those run from the next invoke on.
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) listeners_[i](args...);
    }
    size_t size() const { return listeners_.size(); }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace engine
