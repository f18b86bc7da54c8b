#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_error.h"
#include "engine/core/math.h"

namespace engine {

/// Reads one JSON object of an authored file and turns every missing field or wrong type into an
/// AssetError that names the file and the field path, e.g. "Prefabs/UI/GamUI.json: field
/// 'children[2].components[0].size': expected a number".
class Fields {
public:
    Fields(const nlohmann::json& j, std::string file, std::string path = {});

    const nlohmann::json& json() const { return j_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    bool has(std::string_view key) const;

    int integer(std::string_view key) const;
    int integer(std::string_view key, int fallback) const;
    float number(std::string_view key) const;
    float number(std::string_view key, float fallback) const;
    bool boolean(std::string_view key, bool fallback) const;
    std::string string(std::string_view key) const;
    std::string string(std::string_view key, std::string_view fallback) const;
    Vec2 vec2(std::string_view key, Vec2 fallback) const;
    Vec2 vec2(std::string_view key) const;
    /// "#RRGGBB" or "#RRGGBBAA".
    Color color(std::string_view key, Color fallback) const;
    std::vector<float> numbers(std::string_view key) const;

    Fields object(std::string_view key) const;
    /// Each element of the array `key` (which must be objects); empty when the key is absent and
    /// `required` is false.
    std::vector<Fields> objects(std::string_view key, bool required = false) const;
    std::vector<std::string> strings(std::string_view key, bool required = false) const;

    /// Throws an AssetError about `key` of this object.
    [[noreturn]] void fail(std::string_view key, std::string_view what) const;
    /// The full name of a field of this object, as used in messages.
    std::string fieldName(std::string_view key) const;

private:
    const nlohmann::json& at(std::string_view key) const;
    const nlohmann::json* find(std::string_view key) const;

    const nlohmann::json& j_;
    std::string file_;
    std::string path_;
};

/// Parses "#RRGGBB" / "#RRGGBBAA"; nullopt if malformed.
std::optional<Color> parseColor(std::string_view text);

}  // namespace engine
