#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

/// A finite decimal number written plainly: an optional '-', digits with an optional fraction, an
/// optional exponent ("12", "-0.5", ".25", "2e3"). Hex, "inf", "nan", a leading '+', spaces or
/// anything after the number give nullopt, as does a value beyond double range.
std::optional<double> parseDecimal(std::string_view text);

/// A whole number written as an optional '-' and decimal digits only; nullopt for anything else
/// ("1.5", "1e3", "0x10") and for a value outside [lo, hi].
std::optional<int64_t> parseWhole(std::string_view text, int64_t lo, int64_t hi);

}  // namespace app
