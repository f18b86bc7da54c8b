/*
 * Parses numbers strictly in two steps: a scan by hand admits only the plain decimal forms, then
 * std::from_chars converts the same text. The scan keeps out "inf" and "nan", which from_chars
 * would accept, and the conversion catches values out of range.
 */
#include "app/number_text.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits from `i`; returns how many there were.
size_t digits(std::string_view t, size_t& i) {
    const size_t from = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    return i - from;
}
}  // namespace

std::optional<double> parseDecimal(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    size_t mantissa = digits(t, i);
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits(t, i);
    }
    // Digits on both sides of the point are added up, so "5." and ".5" pass but "-" and "." do
    // not.
    if (mantissa == 0) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits(t, i) == 0) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int64_t> parseWhole(std::string_view t, int64_t lo, int64_t hi) {
    size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    if (digits(t, i) == 0 || i != t.size()) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // A number too big for int64_t fails on `ec`, before the range is compared.
    if (ec != std::errc() || end != t.data() + t.size() || value < lo || value > hi) return std::nullopt;
    return value;
}

}  // namespace app
