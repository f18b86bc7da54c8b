/*
 * Turns one JSON object into checked C++ values, throwing an AssetError at the first value that
 * does not fit. The typed getters look a key up, check its JSON type and range, and convert it
 * only then, so no conversion sees a value it cannot hold. Nested objects become further readers
 * that share the file name and link to their parent's step; the links are walked back into a path
 * when a message is put together. The JSON itself is referenced, not copied.
 */
#include "engine/resources/fields.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {
const char* typeName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        // Signed, unsigned and floating values are stored as separate types and all land here.
        default:
            return "a number";
    }
}
// A JSON number as a float; nullopt when it is not finite or beyond float range (the cast would be
// undefined).
std::optional<float> toFloat(const nlohmann::json& j) {
    const double d = j.get<double>();
    // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it gives nullopt.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return float(d);
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Fields::Fields(const nlohmann::json& j, std::string file)
    : Fields(j, std::make_shared<const std::string>(std::move(file)), nullptr) {}

Fields::Fields(const nlohmann::json& j, std::shared_ptr<const std::string> file,
               std::shared_ptr<const Step> step)
    : j_(j), file_(std::move(file)), step_(std::move(step)) {
    // The members are set by now, so path() can already name this object. Past this check j_ is
    // known to be an object, which the key lookups rely on.
    if (!j_.is_object()) {
        const std::string where = step_ ? "field '" + path() + "'" : std::string("top level");
        throw AssetError(*file_ + ": " + where + ": expected an object, got " + typeName(j_));
    }
}

std::shared_ptr<const Fields::Step> Fields::child(std::string_view key, long index) const {
    // The new step shares ownership of its parent's, so a nested reader can still give its full
    // path after the reader it came from is gone.
    return std::make_shared<const Step>(Step{step_, std::string(key), index, depth() + 1});
}

std::string Fields::path() const {
    std::vector<const Step*> steps;
    // The links run from the innermost step outwards, so they are collected first and then written
    // in reverse, e.g. "children[2].components[0]".
    for (const Step* s = step_.get(); s; s = s->parent.get()) steps.push_back(s);
    std::string out;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (!out.empty()) out.push_back('.');
        out.append((*it)->key);
        // An index of -1 marks an object held directly under its key, which gets no brackets.
        if ((*it)->index >= 0) out.append(1, '[').append(std::to_string((*it)->index)).append(1, ']');
    }
    return out;
}

std::string Fields::fieldName(std::string_view key) const {
    std::string out = path();
    if (!out.empty()) out.push_back('.');
    out.append(key);
    return out;
}

void Fields::fail(std::string_view key, std::string_view what) const {
    throw AssetError(*file_ + ": field '" + fieldName(key) + "': " + std::string(what));
}

// A key holding null counts as present: getters with a fallback then report a wrong type instead
// of using the fallback.
bool Fields::has(std::string_view key) const { return find(key) != nullptr; }

const nlohmann::json* Fields::find(std::string_view key) const {
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
}

const nlohmann::json& Fields::at(std::string_view key) const {
    const auto* v = find(key);
    // fail() never returns, so the pointer is not null below.
    if (!v) fail(key, "missing");
    return *v;
}

int Fields::integer(std::string_view key) const {
    const auto& v = at(key);
    // A value written 3.0 is stored as floating and refused, whole or not.
    if (!v.is_number_integer()) fail(key, std::string("expected an integer, got ") + typeName(v));
    // A value above the signed 64-bit range is stored unsigned; reading it as signed would wrap.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(INT32_MAX)
                               : v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
        fail(key, "integer out of range");
    // Both stored forms fit an int by now: 2147483647 passes, 2147483648 was refused above.
    return int(v.get<int64_t>());
}
int Fields::integer(std::string_view key, int fallback) const { return has(key) ? integer(key) : fallback; }

float Fields::number(std::string_view key) const {
    const auto& v = at(key);
    if (!v.is_number()) fail(key, std::string("expected a number, got ") + typeName(v));
    const auto f = toFloat(v);
    if (!f) fail(key, "number out of range");
    return *f;
}
float Fields::number(std::string_view key, float fallback) const { return has(key) ? number(key) : fallback; }

bool Fields::boolean(std::string_view key, bool fallback) const {
    const auto* v = find(key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(key, std::string("expected true or false, got ") + typeName(*v));
    return v->get<bool>();
}

std::string Fields::string(std::string_view key) const {
    const auto& v = at(key);
    if (!v.is_string()) fail(key, std::string("expected a string, got ") + typeName(v));
    return v.get<std::string>();
}
std::string Fields::string(std::string_view key, std::string_view fallback) const {
    return has(key) ? string(key) : std::string(fallback);
}

std::vector<float> Fields::numbers(std::string_view key) const {
    const auto& v = at(key);
    if (!v.is_array()) fail(key, std::string("expected an array of numbers, got ") + typeName(v));
    std::vector<float> out;
    for (const auto& e : v) {
        // A wrong type and a number out of float range both become nullopt here, so they share one
        // message.
        const auto f = e.is_number() ? toFloat(e) : std::nullopt;
        if (!f) fail(key, "expected an array of numbers");
        out.push_back(*f);
    }
    return out;
}

std::vector<int> Fields::integers(std::string_view key) const {
    const auto& v = at(key);
    if (!v.is_array()) fail(key, std::string("expected an array of integers, got ") + typeName(v));
    std::vector<int> out;
    for (const auto& e : v) {
        // Same split by signedness as in integer(); one bad element refuses the whole array.
        const bool ok =
            e.is_number_integer() &&
            (e.is_number_unsigned() ? e.get<uint64_t>() <= uint64_t(INT32_MAX)
                                    : e.get<int64_t>() >= INT32_MIN && e.get<int64_t>() <= INT32_MAX);
        if (!ok) fail(key, "expected an array of 32-bit integers");
        out.push_back(int(e.get<int64_t>()));
    }
    return out;
}

Vec2 Fields::vec2(std::string_view key) const {
    auto n = numbers(key);
    // numbers() has already refused a missing key or a bad element; only the count is left to
    // check, and an empty array fails here.
    if (n.size() != 2) fail(key, "expected an array of two numbers");
    return {n[0], n[1]};
}
Vec2 Fields::vec2(std::string_view key, Vec2 fallback) const { return has(key) ? vec2(key) : fallback; }

Color Fields::color(std::string_view key, Color fallback) const {
    if (!has(key)) return fallback;
    // string() reports a value that is not a string; parseColor() judges only the text.
    auto c = parseColor(string(key));
    if (!c) fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return *c;
}

// at() reports a missing key, and the constructor a value that is not an object, under the child's
// own path.
Fields Fields::object(std::string_view key) const { return Fields(at(key), file_, child(key, -1)); }

std::vector<Fields> Fields::objects(std::string_view key, bool required) const {
    std::vector<Fields> out;
    const auto* v = find(key);
    if (!v) {
        // Only an absent key is "missing": an empty array satisfies `required` and gives an empty
        // result.
        if (required) fail(key, "missing");
        return out;
    }
    if (!v->is_array()) fail(key, std::string("expected an array, got ") + typeName(*v));
    // The index goes into the step, so an element that is not an object is reported as, say,
    // 'children[2]'.
    for (size_t i = 0; i < v->size(); ++i) out.push_back(Fields((*v)[i], file_, child(key, long(i))));
    return out;
}

std::vector<std::string> Fields::strings(std::string_view key, bool required) const {
    std::vector<std::string> out;
    const auto* v = find(key);
    if (!v) {
        if (required) fail(key, "missing");
        return out;
    }
    if (!v->is_array()) fail(key, std::string("expected an array of strings, got ") + typeName(*v));
    for (const auto& e : *v) {
        if (!e.is_string()) fail(key, "expected an array of strings");
        out.push_back(e.get<std::string>());
    }
    return out;
}

std::optional<Color> parseColor(std::string_view t) {
    // The length is checked first, so t[0] exists and the digits after '#' come in whole pairs.
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return std::nullopt;
    // Alpha starts at 1 and stays so for the short form, which fills only three channels.
    float ch[4] = {1, 1, 1, 1};
    // Seven characters give three rounds, nine give four. "#FF8000" reads FF as 255 / 255 = 1, 80
    // as 128 / 255 = about 0.502, and 00 as 0.
    for (size_t i = 0; i * 2 + 1 < t.size(); ++i) {
        int hi = hexDigit(t[1 + 2 * i]), lo = hexDigit(t[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        ch[i] = float(hi * 16 + lo) / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

}  // namespace engine
