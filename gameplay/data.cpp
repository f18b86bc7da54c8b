#include "gameplay/data.h"

#include "engine/core/asset_error.h"
#include "engine/resources/fields.h"
#include "engine/resources/resources.h"

namespace quorl {

const char* propName(PropEnum p) {
    switch (p) {
        case PropEnum::MaxGrade:
            return "MaxGrade";
        case PropEnum::UPEX:
            return "UPEX";
        case PropEnum::Bomb:
            return "Bomb";
        case PropEnum::DoubleEX:
            return "DoubleEX";
    }
    return "MaxGrade";
}

namespace {
std::vector<std::string> modelList(engine::Resources& res, const engine::Fields& f, const char* key,
                                   size_t grades) {
    auto list = f.strings(key, true);
    if (list.size() != grades)
        f.fail(key, "expected " + std::to_string(grades) + " model templates, one per grade, got " +
                        std::to_string(list.size()));
    for (size_t i = 0; i < list.size(); ++i)
        if (!res.hasTemplate(list[i]))
            f.fail(std::string(key) + "[" + std::to_string(i) + "]",
                   "template '" + list[i] + "' not found (" + res.file(list[i], ".json").string() + ")");
    return list;
}
}  // namespace

ObjDateInfo loadObjDateInfo(engine::Resources& res, const std::string& path) {
    engine::Fields f(res.json(path), res.file(path, ".json").string());
    ObjDateInfo info;
    auto grades = f.objects("objDatas", true);
    if (grades.empty()) f.fail("objDatas", "expected at least one grade");
    for (size_t i = 0; i < grades.size(); ++i) {
        ObjData d{grades[i].integer("Grade"), grades[i].integer("EX"), grades[i].integer("exUpperLimit")};
        if (d.Grade != int(i) + 1)
            grades[i].fail("Grade",
                           "grades must run 1, 2, 3 ... in order; expected " + std::to_string(i + 1));
        if (i > 0 && d.exUpperLimit <= info.objDatas.back().exUpperLimit)
            grades[i].fail("exUpperLimit", "must be greater than the grade below's (" +
                                               std::to_string(info.objDatas.back().exUpperLimit) + ")");
        info.objDatas.push_back(d);
    }
    info.Route1Mode = modelList(res, f, "Route1Mode", info.objDatas.size());
    info.Route2Mode = modelList(res, f, "Route2Mode", info.objDatas.size());
    return info;
}

LevelDataInfo loadLevelDataInfo(engine::Resources& res, const std::string& path) {
    const std::string file = res.file(path, ".json").string();
    engine::Fields f(res.json(path), file);
    LevelDataInfo info;
    auto stages = f.objects("levelDatas", true);
    if (stages.empty()) f.fail("levelDatas", "expected at least one stage");
    for (auto& s : stages) {
        LevelData d;
        d.CameraY = s.number("CameraY");
        d.MaxCount = s.integer("MaxCount");
        d.UpdateTime = s.number("UpdateTime");
        d.QueueCount = s.integer("QueueCount");
        d.MaxLevel = s.integer("MaxLevel");
        auto t = s.numbers("Tuple");
        if (t.size() != 2) s.fail("Tuple", "expected exactly two values");
        d.Tuple = {int(t[0]), int(t[1])};
        if (float(d.Tuple[0]) != t[0] || float(d.Tuple[1]) != t[1]) s.fail("Tuple", "expected integers");
        if (d.Tuple[0] > d.Tuple[1]) s.fail("Tuple", "the first value must not be above the second");
        if (d.QueueCount < 1) s.fail("QueueCount", "expected at least one lane");
        if (d.CameraY <= 0) s.fail("CameraY", "expected a scale above 0");
        if (d.UpdateTime < 0.3f) s.fail("UpdateTime", "expected at least 0.3 (the shortest pause)");
        info.levelDatas.push_back(d);
    }
    auto routes = f.objects("routeDatas", true);
    if (routes.size() < 2) f.fail("routeDatas", "expected at least two routes");
    for (auto& r : routes) {
        RouteData d;
        d.PlayBG = res.picture(r.string("PlayBG"), file + ": " + r.fieldName("PlayBG"));
        d.RouteSpriteT = res.picture(r.string("RouteSpriteT"), file + ": " + r.fieldName("RouteSpriteT"));
        d.RandomSprite = res.picture(r.string("RandomSprite"), file + ": " + r.fieldName("RandomSprite"));
        d.PantMaterial = res.picture(r.string("PantMaterial"), file + ": " + r.fieldName("PantMaterial"));
        info.routeDatas.push_back(d);
    }
    auto nations = f.strings("Nations", true);
    if (nations.empty()) f.fail("Nations", "expected at least one flag");
    for (size_t i = 0; i < nations.size(); ++i)
        info.Nations.push_back(res.picture(nations[i], file + ": Nations[" + std::to_string(i) + "]"));
    return info;
}

std::vector<std::string> splitNames(const std::string& bytes) {
    std::vector<std::string> names;
    size_t i = 0;
    if (bytes.size() >= 3 && (unsigned char)bytes[0] == 0xEF && (unsigned char)bytes[1] == 0xBB &&
        (unsigned char)bytes[2] == 0xBF)
        i = 3;
    std::string cur;
    bool pending = false;  // characters (or nothing) since the last terminator
    for (; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            names.push_back(cur);
            cur.clear();
            pending = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            cur += c;
            pending = true;
        }
    }
    if (pending) names.push_back(cur);
    return names;
}

}  // namespace quorl
