#include "engine/resources/fields.h"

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
        default:
            return "a number";
    }
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Fields::Fields(const nlohmann::json& j, std::string file, std::string path)
    : j_(j), file_(std::move(file)), path_(std::move(path)) {
    if (!j_.is_object()) {
        throw AssetError(file_ + ": " + (path_.empty() ? std::string("top level") : "field '" + path_ + "'") +
                         ": expected an object, got " + typeName(j_));
    }
}

std::string Fields::fieldName(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void Fields::fail(std::string_view key, std::string_view what) const {
    throw AssetError(file_ + ": field '" + fieldName(key) + "': " + std::string(what));
}

bool Fields::has(std::string_view key) const { return find(key) != nullptr; }

const nlohmann::json* Fields::find(std::string_view key) const {
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
}

const nlohmann::json& Fields::at(std::string_view key) const {
    const auto* v = find(key);
    if (!v) fail(key, "missing");
    return *v;
}

int Fields::integer(std::string_view key) const {
    const auto& v = at(key);
    if (!v.is_number_integer()) fail(key, std::string("expected an integer, got ") + typeName(v));
    auto n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) fail(key, "integer out of range");
    return int(n);
}
int Fields::integer(std::string_view key, int fallback) const { return has(key) ? integer(key) : fallback; }

float Fields::number(std::string_view key) const {
    const auto& v = at(key);
    if (!v.is_number()) fail(key, std::string("expected a number, got ") + typeName(v));
    return v.get<float>();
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
        if (!e.is_number()) fail(key, "expected an array of numbers");
        out.push_back(e.get<float>());
    }
    return out;
}

Vec2 Fields::vec2(std::string_view key) const {
    auto n = numbers(key);
    if (n.size() != 2) fail(key, "expected an array of two numbers");
    return {n[0], n[1]};
}
Vec2 Fields::vec2(std::string_view key, Vec2 fallback) const { return has(key) ? vec2(key) : fallback; }

Color Fields::color(std::string_view key, Color fallback) const {
    if (!has(key)) return fallback;
    auto c = parseColor(string(key));
    if (!c) fail(key, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return *c;
}

Fields Fields::object(std::string_view key) const { return Fields(at(key), file_, fieldName(key)); }

std::vector<Fields> Fields::objects(std::string_view key, bool required) const {
    std::vector<Fields> out;
    const auto* v = find(key);
    if (!v) {
        if (required) fail(key, "missing");
        return out;
    }
    if (!v->is_array()) fail(key, std::string("expected an array, got ") + typeName(*v));
    for (size_t i = 0; i < v->size(); ++i)
        out.emplace_back((*v)[i], file_, fieldName(key) + "[" + std::to_string(i) + "]");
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
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return std::nullopt;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i * 2 + 1 < t.size(); ++i) {
        int hi = hexDigit(t[1 + 2 * i]), lo = hexDigit(t[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        ch[i] = float(hi * 16 + lo) / 255.0f;
    }
    return Color{ch[0], ch[1], ch[2], ch[3]};
}

}  // namespace engine
