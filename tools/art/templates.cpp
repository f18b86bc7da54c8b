// Templates that put the generated art to work: one creature model per route and grade, one per prop.
// The game finds the parts of a model by name and the body as child 0, so their order is fixed here.
#include <algorithm>
#include <cmath>

#include "tools/art/art.h"

namespace art {

namespace {

// Sizes and positions in these templates are built here, so both coordinates pass through round3;
// the radius and effect scale further down call it themselves.
Json vec(float x, float y) { return Json::array({round3(x), round3(y)}); }

// The "pos" key is left out when both offsets are zero, so a centred rect holds only its size. One
// nonzero offset writes both coordinates.
Json rect(float w, float h, float x = 0, float y = 0) {
    Json r{{"size", vec(w, h)}};
    if (x != 0 || y != 0) r["pos"] = vec(x, y);
    return r;
}

// A null animation omits the key instead of writing a null. Bodies and prop icons pass "idle";
// effectNode passes nothing.
Json armature(const std::string& data, const char* animation = nullptr) {
    Json a{{"type", "Armature"}, {"data", data}};
    if (animation) a["animation"] = animation;
    return a;
}

// An effect authored around kEffectReference units, scaled to a creature `size` across. The game plays
// effects itself, so none starts on its own.
Json effectNode(const std::string& name, const std::string& fx, float size, bool active = true) {
    // One ratio scales both axes: a creature exactly kEffectReference across gives 1, one twice as
    // large gives 2.
    Json n{{"name", name}, {"scale", round3(size / kEffectReference)}, {"components", Json::array({armature("Art/FX/" + fx)})}};
    // The "active" key is written only to switch a node off, as model() does for MaxFX.
    if (!active) n["active"] = false;
    return n;
}

// The label and hit points above a creature; the game moves this node onto the creature's mover.
Json canvas(int grade, float size) {
    // The label grows 1.4 units per grade, rounded to a whole size: grade 1 gives 22, grade 2
    // gives 23, grade 3 gives 25.
    const int fontSize = 22 + int(std::lround(1.4f * float(grade - 1)));
    Json lv{{"name", "LV"},
            {"rect", rect(float(fontSize) * 5, float(fontSize) * 1.4f)},
            {"components", Json::array({Json{{"type", "Text"},
                                             {"text", "LV." + std::to_string(grade)},
                                             {"size", fontSize},
                                             {"bold", true},
                                             {"color", "#FFFFFF"},
                                             {"outline", "#1A1410"},
                                             {"outlineWidth", 3}}})}};
    // Hearts are centred on the middle one: with a step of 26 + 4, Heart1 to Heart3 sit at x =
    // -30, 0 and 30.
    Json hearts = Json::array();
    const float heart = 26, gap = 4;
    for (int i = 0; i < 3; ++i)
        hearts.push_back({{"name", "Heart" + std::to_string(i + 1)},
                          {"rect", rect(heart, heart, float(i - 1) * (heart + gap), 0)},
                          {"components", Json::array({Json{{"type", "Image"}, {"picture", "Art/UI/heart"}, {"raycast", false}}})}});
    // The width, 3 * 26 + 2 * 4 = 86, spans exactly the outer edges of the hearts. The offset adds
    // half the label's height, half a heart and a gap of 2, so the row clears the label at any
    // font size: 15.4 + 13 + 2 = 30.4 for size 22.
    Json hp{{"name", "HP"},
            {"rect", rect(3 * heart + 2 * gap, heart, 0, float(fontSize) * 0.7f + heart * 0.5f + 2)},
            {"children", hearts}};
    // The node's centre, where the label sits, is half a font size plus 4 above the body's top
    // edge: for size 100 and font 22, y = 50 + 11 + 4 = 65.
    return {{"name", "Canvas"},
            {"rect", rect(std::max(size, 120.0f), 90, 0, size * 0.5f + float(fontSize) * 0.5f + 4)},
            {"children", Json::array({lv, hp})}};
}

Json model(int route, int grade) {
    // The same name labels the root node and picks the armature, and writeTemplates uses it for
    // the file name, so the three agree.
    const std::string name = creatureName(route, grade);
    const float size = creatureSize(grade);
    Json body{{"name", "Body"},
              {"rect", rect(size, size)},
              {"components", Json::array({armature("Art/Creatures/" + name, "idle")})}};
    // Collision sits on the root and the pictures on its children. The radius of 0.42 * size makes
    // the circle 84 across for a creature of 100, a little inside its rect.
    return {{"name", name},
            {"rect", rect(size, size)},
            {"components",
             Json::array({Json{{"type", "ObjColl"}},
                          Json{{"type", "Collider"}, {"shape", "circle"}, {"radius", round3(0.42f * size)}, {"tag", "Obj"}}})},
            {"children",
             Json::array({body, canvas(grade, size), effectNode("Sprite", "sprite", size),
                          effectNode("UpGrade", "upgrade", size), effectNode("MaxFX", "maxfx", size, false),
                          effectNode("FireDragon", "firedragon", size)})}};
}

// Props share one fixed size, with a circle 90 across inside a 110 square. Only the name, the
// component type and the armature differ.
Json propItem(const std::string& name, const std::string& type, const std::string& art) {
    return {{"name", name},
            {"rect", rect(110, 110)},
            {"components", Json::array({Json{{"type", type}},
                                        Json{{"type", "Collider"}, {"shape", "circle"}, {"radius", 45}, {"tag", "Item"}}})},
            {"children", Json::array({Json{{"name", "Icon"},
                                           {"rect", rect(110, 110)},
                                           {"components", Json::array({armature("Art/Props/" + art, "idle")})}}})}};
}

}  // namespace

void writeTemplates(const std::filesystem::path& assets) {
    for (int route = 1; route <= 2; ++route)
        for (int g = 1; g <= kGrades; ++g)
            writeJson(assets / "Prefabs/Models" / (creatureName(route, g) + ".json"), model(route, g));
    // Each row gives one prop's node and file name, its component type and its armature under
    // Art/Props.
    const struct {
        const char *name, *type, *art;
    } props[] = {{"MaxGrade", "PropMaxGrade", "maxgrade"},
                 {"UPEX", "PropUPEX", "upex"},
                 {"Bomb", "PropBomb", "bomb"},
                 {"DoubleEX", "PropDoubleEX", "doubleex"}};
    for (const auto& p : props) writeJson(assets / "Prefabs/PropItem" / (std::string(p.name) + ".json"), propItem(p.name, p.type, p.art));
}

}  // namespace art
