#pragma once
// The simulated ad SDK's knobs and their ranges: one table for the SDK, the settings' "adSim" object
// and the driver's ad-sim command.

#include <stdexcept>
#include <string>
#include <string_view>

namespace adsdk {

/// The simulation's knobs, by their driver names: fill, load-seconds, display-fail, init-seconds,
/// reward-seconds.
struct Knobs {
    double fill = 1;           // chance that a load fills
    double loadSeconds = 0.5;  // from a load request to its outcome
    double displayFail = 0;    // chance that a show fails to display
    double initSeconds = 0.3;  // from initialisation to the initialised event
    double rewardSeconds = 5;  // a rewarded ad's countdown, in real time
};

/// One knob: its name, the largest value it takes (the smallest is 0) and its field.
struct KnobSpec {
    std::string_view name;
    double max;
    double Knobs::*field;
};
inline constexpr double kMaxKnobSeconds = 3600;  // no delay of the simulation means an hour or more
inline constexpr KnobSpec kKnobSpecs[] = {
    {"fill", 1, &Knobs::fill},
    {"load-seconds", kMaxKnobSeconds, &Knobs::loadSeconds},
    {"display-fail", 1, &Knobs::displayFail},
    {"init-seconds", kMaxKnobSeconds, &Knobs::initSeconds},
    {"reward-seconds", kMaxKnobSeconds, &Knobs::rewardSeconds},
};

/// The knob called `name`, or nullptr.
inline const KnobSpec* findKnob(std::string_view name) {
    for (const auto& k : kKnobSpecs)
        if (k.name == name) return &k;
    return nullptr;
}

/// "fill, load-seconds, display-fail, init-seconds, reward-seconds", for messages.
inline std::string knobNamesText() {
    std::string all;
    for (const auto& k : kKnobSpecs) (all += all.empty() ? "" : ", ") += k.name;
    return all;
}

/// True when `value` is in the knob's range (0 to its max, never NaN).
inline bool inRange(const KnobSpec& k, double value) { return value >= 0 && value <= k.max; }

/// Sets a knob by name; throws std::invalid_argument naming the knob and its range (or the names
/// when the knob is unknown).
inline void setKnob(Knobs& knobs, std::string_view name, double value) {
    const KnobSpec* k = findKnob(name);
    if (!k)
        throw std::invalid_argument("unknown ad simulation knob '" + std::string(name) + "' (" +
                                    knobNamesText() + ")");
    if (!inRange(*k, value))
        throw std::invalid_argument(std::string(name) + ": expected a number from 0 to " +
                                    (k->max == 1 ? "1" : "3600 (seconds)"));
    knobs.*(k->field) = value;
}

}  // namespace adsdk
