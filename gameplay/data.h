#pragma once
#include <array>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {
struct Picture;
class Resources;
}  // namespace engine

namespace quorl {

/// The level route; the stored current route (NowLevel) is this value + 1.
enum class Level : int { Route1 = 0, Route2 = 1, Route3 = 2 };

/// The kind of a floating prop; the name is also its template's last path element.
enum class PropEnum : int { MaxGrade = 0, UPEX = 1, Bomb = 2, DoubleEX = 3 };
const char* propName(PropEnum p);

/// One creature grade.
struct ObjData {
    int Grade = 0;
    int EX = 0;
    int exUpperLimit = 0;
};

/// The grade table and the creature model templates of each route (element g - 1 is grade g).
struct ObjDateInfo {
    std::vector<std::string> Route1Mode;
    std::vector<std::string> Route2Mode;
    std::vector<ObjData> objDatas;
};

/// One stage of a run.
struct LevelData {
    float CameraY = 1;
    int MaxCount = 0;
    float UpdateTime = 0;
    int QueueCount = 0;
    std::array<int, 2> Tuple{0, 0};
    int MaxLevel = 0;
};

using PicturePtr = std::shared_ptr<const engine::Picture>;

/// The art of one route.
struct RouteData {
    PicturePtr PlayBG;
    PicturePtr RouteSpriteT;
    PicturePtr RandomSprite;
    PicturePtr PantMaterial;
};

/// The stages, the route art and the nation flags.
struct LevelDataInfo {
    std::vector<LevelData> levelDatas;
    std::vector<RouteData> routeDatas;
    std::vector<PicturePtr> Nations;
};

// The bounds the loaders hold the authored data to: wide enough for any tuning, narrow enough that
// no sum or product the game makes of them can overflow.
inline constexpr int kMaxGrades = 100;
inline constexpr int kMaxEX = 1000000;                     // EX per creature eaten (doubled at most)
inline constexpr int kMaxExUpperLimit = 1000000000;        // a grade's EX threshold
inline constexpr int kMaxCreatures = 500;                  // MaxCount (twice this during a tide)
inline constexpr int kMaxLanes = 32;                       // QueueCount
inline constexpr int kMaxBatch = 100;                      // Tuple bounds
inline constexpr float kMinScale = 0.05f, kMaxScale = 10;  // CameraY
inline constexpr float kMaxPause = 60;                     // UpdateTime, seconds

/// Loads "Prefabs/Data/ObjData" and checks what the game relies on (1 to kMaxGrades grades in
/// order, EX and limits within bounds, limits rising strictly, N model templates per playable route
/// that exist); errors name the file, the field and the rule.
ObjDateInfo loadObjDateInfo(engine::Resources& res, const std::string& path);
/// The same from JSON already parsed; `file` names it in messages.
ObjDateInfo loadObjDateInfo(engine::Resources& res, const nlohmann::json& json, const std::string& file);
/// Loads "Prefabs/Data/LevelData" with the same kind of checks (at least one stage, every value
/// within the bounds above, a Tuple of two integers not decreasing, two routes, flags).
LevelDataInfo loadLevelDataInfo(engine::Resources& res, const std::string& path);
/// The same from JSON already parsed.
LevelDataInfo loadLevelDataInfo(engine::Resources& res, const nlohmann::json& json, const std::string& file);
/// Splits the names text into lines (LF, CR or CR LF end a line; a final terminator adds no entry;
/// a UTF-8 byte-order mark is skipped).
std::vector<std::string> splitNames(const std::string& bytes);
/// Reads the rival-names text: UTF-8 (a UTF-8 byte-order mark is skipped), or UTF-16 when it
/// starts with a UTF-16 byte-order mark (either byte order), then split as splitNames does. An
/// AssetError naming `file` when the text is not valid UTF-8 or UTF-16, holds control characters
/// other than line breaks and tabs (a binary file), or holds no name.
std::vector<std::string> readNames(const std::string& bytes, const std::string& file);

}  // namespace quorl
