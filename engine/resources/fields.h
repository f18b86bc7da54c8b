#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_error.h"
#include "engine/core/math.h"

namespace engine {

/// Reads one JSON object of an authored file and turns every missing field or wrong type into an
/// AssetError that names the file and the field path, e.g. "Prefabs/UI/Menu.json: field
/// 'children[2].components[0].size': expected a number". A nested object keeps only a link to
/// where it sits; the path text is built when a message needs it.
class Fields {
public:
    /// The top level of `file`; `j` must outlive this object and every object taken from it.
    Fields(const nlohmann::json& j, std::string file);

    const nlohmann::json& json() const { return j_; }
    const std::string& file() const { return *file_; }
    /// The field path of this object within the file ("" at the top level).
    std::string path() const;
    /// How many objects and arrays enclose this one (0 at the top level).
    int depth() const { return step_ ? step_->depth : 0; }
    bool has(std::string_view key) const;

    int integer(std::string_view key) const;
    int integer(std::string_view key, int fallback) const;
    /// A finite number within float range.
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
    /// An array of 32-bit integers.
    std::vector<int> integers(std::string_view key) const;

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
    // One step of the path from the top level: a key, or an index into the array under a key.
    struct Step {
        std::shared_ptr<const Step> parent;
        std::string key;
        long index = -1;
        int depth = 0;
    };
    Fields(const nlohmann::json& j, std::shared_ptr<const std::string> file,
           std::shared_ptr<const Step> step);
    std::shared_ptr<const Step> child(std::string_view key, long index) const;
    const nlohmann::json& at(std::string_view key) const;
    const nlohmann::json* find(std::string_view key) const;

    const nlohmann::json& j_;
    std::shared_ptr<const std::string> file_;
    std::shared_ptr<const Step> step_;  // null at the top level
};

/// Parses "#RRGGBB" / "#RRGGBBAA"; nullopt if malformed.
std::optional<Color> parseColor(std::string_view text);

}  // namespace engine
