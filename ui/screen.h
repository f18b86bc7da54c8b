#pragma once
// What each screen does for itself beside UIBase's hooks: it puts itself away for a run started
// directly, and reports its own state as plain data (the test driver turns it into its `state`).

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quorl {

/// A value in a screen's state: a flag, a whole number, a number, a text, a list, or named fields.
struct StateValue {
    using List = std::vector<StateValue>;
    using Fields = std::vector<std::pair<std::string, StateValue>>;
    std::variant<bool, int64_t, double, std::string, List, Fields> value;

    StateValue(bool v) : value(v) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) StateValue(T v) : value(int64_t(v)) {}
    template <std::floating_point T>
    StateValue(T v) : value(double(v)) {}
    StateValue(std::string v) : value(std::move(v)) {}
    StateValue(const char* v) : value(std::string(v)) {}
    StateValue(List v) : value(std::move(v)) {}
    StateValue(Fields v) : value(std::move(v)) {}
};

/// A screen's own reset and report, called by the canvas for every loaded screen.
class Screen {
public:
    /// For a run started directly over the screen: stops what the screen started beyond its own
    /// routines and delayed calls (sounds, tweens, rows lent to other nodes) and clears its flags.
    /// The canvas then stops the screen's routines and delayed calls, whatever their names, and
    /// hides it without its Close, which may open other screens or play ads.
    virtual void PutAway() {}
    /// Adds the screen's state under its own key; nothing when it has nothing to report now.
    virtual void ReportState(StateValue::Fields& state) const { (void)state; }

protected:
    ~Screen() = default;
};

}  // namespace quorl
