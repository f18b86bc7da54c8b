#pragma once
#include <array>
#include <memory>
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

/// Loads "Prefabs/Data/ObjData" and checks what the game relies on (grades 1..N in order, limits
/// rising strictly, N model templates per playable route that exist); errors name the file and rule.
ObjDateInfo loadObjDateInfo(engine::Resources& res, const std::string& path);
/// Loads "Prefabs/Data/LevelData" with the same kind of checks (at least one stage, a Tuple of two
/// values not decreasing, at least one lane, two routes, flags).
LevelDataInfo loadLevelDataInfo(engine::Resources& res, const std::string& path);
/// Splits the names text into lines (LF, CR or CR LF end a line; a final terminator adds no entry;
/// a UTF-8 byte-order mark is skipped).
std::vector<std::string> splitNames(const std::string& bytes);

}  // namespace quorl
