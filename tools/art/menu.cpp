// The menu's armatures: creatures of a route drifting behind the buttons, one small armature each, and the
// route emblem on its toggle. Creatures are copied in from their own armatures, so they look exactly as on the field.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/art/art.h"
#include "tools/art/parts.h"

namespace art {

namespace {

Json pt(Vec2 p) { return Json::array({round3(p.x), round3(p.y)}); }

}  // namespace

// Copies a creature's parts into another armature, rewriting names, positions, lengths and motion
// for the new scale, place and loop. Results are appended to parts, so they are painted after what
// is already there. The creature must have the animation named by fromAnimation, whose duration is
// read before any part.
void placeCreature(const Json& creature, const Placement& p, Json& parts) {
    // A flip negates x alone. It is kept apart from the scale so that lengths, which must not turn
    // negative, can use the scale by itself.
    const float sx = p.flip ? -1.0f : 1.0f, s = p.scale;
    auto point = [&](const Json& v) {
        return pt({sx * v[0].get<float>() * s + p.at.x, v[1].get<float>() * s + p.at.y});
    };
    auto length = [&](const Json& v) { return round3(v.get<double>() * s); };
    // Names, parents and mirror sources go through the same prefix, so links inside the copy still
    // match while its names stay distinct from the host's.
    auto name = [&](const Json& v) { return p.prefix + v.get<std::string>(); };
    const double duration = creature["animations"][p.fromAnimation]["duration"].get<double>();

    for (const Json& in : creature["parts"]) {
        Json out = Json::object();
        for (auto it = in.begin(); it != in.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "name" || k == "parent") {
                out[k] = name(v);
            } else if (k == "center" || k == "pivot") {
                out[k] = point(v);
            } else if (k == "points") {
                Json pts = Json::array();
                for (const Json& q : v) pts.push_back(point(q));
                out[k] = pts;
            } else if (k == "radii") {
                out[k] = Json::array({length(v[0]), length(v[1])});
            } else if (k == "radius" || k == "width" || k == "outlineWidth" || k == "soft") {
                out[k] = length(v);
            } else if (k == "rotation") {
                // Seen in a mirror an angle changes sign, so a shape tilted by 30 degrees is
                // tilted by -30 after a flip.
                out[k] = round3(sx * v.get<double>());
            } else if (k == "mirror") {
                Json m = v;
                m["of"] = name(v["of"]);
                const bool acrossX = v.value("axis", "y") == "x";
                // The mirror line is a coordinate and has to move with the creature. With the
                // default axis, a line at y = 0 on a creature placed at y = 2 becomes y = 2;
                // flipping affects it when the axis is x.
                const double at = v.value("at", 0.0);
                m["at"] = round3(acrossX ? sx * at * s + p.at.x : at * s + p.at.y);
                out[k] = m;
            } else if (k == "anim") {
                // A part that does not move in the chosen animation is copied without motion and
                // keeps its rest pose.
                if (!v.contains(p.fromAnimation)) continue;
                Json channels = Json::object();
                for (auto c = v[p.fromAnimation].begin(); c != v[p.fromAnimation].end(); ++c) {
                    const std::string& ch = c.key();
                    // Offsets scale with the creature; a mirror image turns the other way.
                    const double k2 = ch == "x" ? sx * s : ch == "y" ? s : ch == "rotation" ? sx : 1;
                    Json track = Json::object();
                    if (c->contains("waves")) {
                        Json waves = Json::array();
                        for (const Json& w : (*c)["waves"]) {
                            // Whole cycles per menu cycle, so the copy loops without a jump.
                            const double f = w[1].get<double>() * p.seconds / duration * p.tempo;
                            // The lower bound of 1 stops slow waves from rounding to no motion,
                            // and the upper one limits fast ones such as wing beats. For the
                            // badge, 2 steps in a 1 s idle become 2 * 1.2 = 2.4, rounded to 2.
                            // maxFrequency must be at least 1.
                            const double whole = std::clamp(std::round(f), 1.0, double(p.maxFrequency));
                            waves.push_back(Json::array({round3(w[0].get<double>() * k2), whole, w[2]}));
                        }
                        track["waves"] = waves;
                    }
                    if (c->contains("keys")) {
                        Json keys = Json::array();
                        // Key times are fractions of the loop and are kept, so keyed moves stretch
                        // with the new duration, untouched by tempo. Values are scaled like wave
                        // amplitudes.
                        for (const Json& key : (*c)["keys"]) keys.push_back(Json::array({key[0], round3(key[1].get<double>() * k2)}));
                        track["keys"] = keys;
                    }
                    channels[ch] = track;
                }
                // The motion is filed under the host's animation name, and the creature's other
                // animations are dropped.
                out[k] = Json{{p.toAnimation, channels}};
            } else {
                // Anything not named above is copied untouched. A new part field that holds a
                // position, length, angle or part name needs its own branch, or it will ignore the
                // placement.
                out[k] = v;
            }
        }
        // Roots are hung on the host's bone so that they move with it. Parts with a parent reach
        // it through that parent, and mirrors are left as they were.
        if (!in.contains("parent") && !in.contains("mirror") && !p.parent.empty()) out["parent"] = p.parent;
        parts.push_back(out);
    }
}

namespace {

// A part without a shape draws nothing and serves as a joint: whatever is hung on it takes its
// motion.
Json bone(const std::string& name, Vec2 pivot) { return {{"name", name}, {"shape", "none"}, {"pivot", pt(pivot)}}; }

}  // namespace

// The tables are built once and returned by reference. Positions are measured from the screen's
// centre with y upwards, so the middle third ends near 213 either way, and the closest entry, at
// 330, clears it.
const std::vector<MenuCreature>& menuCreatures(int route) {
    // The top and bottom thirds of a 720 x 1280 screen; the buttons sit in the middle one. Drifts stay
    // within about 8 units, so a step of the 24 baked frames moves a creature at most 2 units.
    static const std::vector<MenuCreature> garden = {
        {"garden1", 2, {-210, 430}, 1.755f, -25, false, {8, 5}, 0.0f},
        {"garden2", 3, {200, 520}, 1.56f, 200, false, {8, 6}, 0.3f},
        {"garden3", 1, {-30, 560}, 1.69f, 10, false, {7, 3}, 0.6f},
        {"garden4", 4, {215, -400}, 1.495f, 150, false, {7, 5}, 0.15f},
        {"garden5", 5, {-200, -480}, 1.3f, 35, false, {8, 4}, 0.45f},
        {"garden6", 1, {20, -330}, 1.56f, -70, false, {5, 4}, 0.8f},
    };
    // Here the heading is 0 throughout and direction comes from the flip flag, where the garden's
    // bugs are turned by angle.
    static const std::vector<MenuCreature> reef = {
        {"reef1", 2, {-200, 420}, 1.82f, 0, false, {8, 5}, 0.0f},
        {"reef2", 4, {210, 530}, 1.365f, 0, true, {8, 6}, 0.35f},
        {"reef3", 1, {30, 330}, 1.69f, 0, true, {7, 4}, 0.7f},
        {"reef4", 3, {225, -370}, 1.43f, 0, false, {4, 8}, 0.2f},
        {"reef5", 7, {-170, -470}, 1.105f, 0, false, {8, 4}, 0.55f},
        {"reef6", 5, {150, -560}, 1.105f, 0, true, {6, 2}, 0.9f},
    };
    if (route != 1 && route != 2) throw std::invalid_argument("menuCreatures: no route " + std::to_string(route));
    return route == 1 ? garden : reef;
}

// Hangs the whole creature on one swaying bone, so its own idle motion and the drift add up. Its
// place on the screen is left to the layout node.
Json menuCreature(int route, const MenuCreature& c) {
    const Json creature = route == 1 ? gardenCreature(c.grade) : reefCreature(c.grade);
    Json b = bone("sway", {0, 0});
    // A slow loop around its spot, a gentle tilt and a breath; the heading turns a creature seen from above.
    Json anim{{"x", {{"waves", Json::array({Json::array({c.drift.x, 1, c.phase})})}}},
              {"y", {{"waves", Json::array({Json::array({c.drift.y, 1, round3(c.phase + 0.25f)})})}}},
              {"rotation", {{"waves", Json::array({Json::array({4, 1, round3(c.phase + 0.1f)})})}}},
              {"scale", {{"waves", Json::array({Json::array({0.03, 2, c.phase})})}}}};
    // A single key is a constant offset to which the wave is added, so a heading of 200 sways
    // between 196 and 204.
    if (c.heading != 0) anim["rotation"]["keys"] = Json::array({Json::array({0, c.heading})});
    b["anim"] = {{"idle", anim}};
    Json parts = Json::array({b});
    Placement p;
    p.scale = c.scale;
    p.flip = c.flip;
    p.parent = "sway";
    p.toAnimation = "idle";
    p.seconds = kMenuCreatureSeconds;
    // Half tempo calms the creature down, and the cap of 3 cycles per loop below keeps wing beats
    // slow enough for the baked frames.
    p.tempo = 0.5f;
    p.maxFrequency = 3;
    placeCreature(creature, p, parts);

    // Drawn first in a box surely big enough, then given the box its frames actually fill.
    const float across = std::max(creature["size"][0].get<float>(), creature["size"][1].get<float>()) * c.scale;
    // A square turned by any angle needs at most 1.41 times its side, so 1.5 covers the heading.
    // Drift reaches out both ways, hence the factor of 2.
    const float room = across * 1.5f + 2 * std::max(c.drift.x, c.drift.y) + 16;
    Json j{{"size", Json::array({room, room})},
           {"animations", {{"idle", {{"duration", kMenuCreatureSeconds}}}}},
           {"parts", parts}};
    // The measuring pass throws if a frame is drawn beyond the declared size, so the provisional
    // box must be too large rather than too small.
    const Vec2 box = drawnBox(j, "idle");
    j["size"] = Json::array({box.x, box.y});
    return j;
}

// Takes the armature after measuring, since its size becomes the node's rectangle. The scale is 1
// because the creature's scale is already in its parts, and the data path has to match the one the
// generator writes to.
Json menuLayoutNode(const MenuCreature& c, const Json& armature) {
    return {{"name", c.name},
            {"rect", {{"pos", pt(c.at)}, {"size", armature["size"]}}},
            {"scale", 1},
            {"components", Json::array({{{"type", "Armature"}, {"data", "Art/Menu/" + c.name}, {"animation", "idle"}}})}};
}

// Builds a badge with two animations, newAnimation for an open route and hei for a locked one.
// Without live, the halo and bubbles are left out. Any route other than 1 gets the reef's look.
Json routeBadge(int route, bool live) {
    const float r = kBadgeRadius;
    const std::string rim = "#ffd84a", ink = "#7a2e0e";
    const std::string water = route == 1 ? "#9fd36a" : "#56c2d6", deep = route == 1 ? "#5f9e3c" : "#2f86b8";
    Json parts = Json::array();
    // A null argument means no motion in that state, and its entry is left out instead of being
    // written as null.
    auto anims = [](Json lively, Json locked) {
        Json a = Json::object();
        if (!lively.is_null()) a["newAnimation"] = lively;
        if (!locked.is_null()) a["hei"] = locked;
        return a;
    };
    auto alphaKey = [](float a) { return Json{{"alpha", {{"keys", Json::array({Json::array({0, a})})}}}}; };
    if (live) {
        // A warm halo that throbs while the route is open, gone when it is locked.
        parts.push_back({{"name", "halo"},
                         {"shape", "circle"},
                         {"center", pt({0, 0})},
                         {"radius", r + 8},
                         {"fill", "#fff1a8"},
                         {"soft", 22},
                         {"anim", anims({{"alpha", {{"keys", Json::array({Json::array({0, 0.6})})},
                                                    {"waves", Json::array({Json::array({0.35, 1, 0})})}}},
                                         {"scale", {{"waves", Json::array({Json::array({0.04, 1, 0})})}}}},
                                        alphaKey(0))}});
    }
    parts.push_back({{"name", "rim"}, {"shape", "circle"}, {"center", pt({0, 0})}, {"radius", r},
                     {"fill", rim}, {"outline", ink}, {"outlineWidth", 4}});
    parts.push_back({{"name", "disc"}, {"shape", "circle"}, {"center", pt({0, 0})}, {"radius", r - 9},
                     {"fill", water}, {"outline", shade(rim, 0.7f)}, {"outlineWidth", 2}});
    // The arc from 200 to 340 degrees closes along a straight chord, which fills the bottom of the
    // disc up to about a third of the radius below its centre. Its radius is 1 less than the
    // disc's, to stay inside the edge.
    parts.push_back({{"name", "floor"}, {"shape", "polygon"},
                     {"points", [&] {
                          Json pts = Json::array();
                          for (Vec2 q : arc({0, 0}, {r - 10, r - 10}, 200, 340, 16)) pts.push_back(pt(q));
                          return pts;
                      }()},
                     {"fill", withAlpha(deep, 0.55f)}});
    parts.push_back({{"name", "gloss"}, {"shape", "ellipse"}, {"center", pt({-18, r * 0.52f})}, {"radii", pt({34, 12})},
                     {"rotation", 12}, {"fill", "#ffffff55"}});

    // The emblem creature: the garden's ladybird or the reef's clownfish, filling the disc.
    const int grade = 2;
    const Json creature = route == 1 ? gardenCreature(grade) : reefCreature(grade);
    Json body = bone("emblem", {0, 0});
    Json lively{{"y", {{"waves", Json::array({Json::array({4, 1, 0})})}}},
                {"rotation", {{"waves", Json::array({Json::array({4, 1, 0.25})})}}},
                {"scale", {{"waves", Json::array({Json::array({0.05, 2, 0})})}}}};
    // Left null for the reef, whose emblem simply stops when locked.
    Json locked = nullptr;
    if (route == 1) {
        // A garden bug is seen from above; turned, it climbs across the disc.
        const Json turn = Json::array({Json::array({0, 30})});
        lively["rotation"]["keys"] = turn;
        // The locked state repeats the 30-degree turn, or the bug would swing back to its unturned
        // pose on being locked.
        locked = {{"rotation", {{"keys", turn}}}};
    }
    body["anim"] = anims(lively, locked);
    parts.push_back(body);
    Placement p;
    p.prefix = "e_";
    // Makes the creature's nominal length 1.45 radii, about 73% of the rim's diameter, whatever
    // size its grade has on the field.
    p.scale = (r * 1.45f) / creatureSize(grade);
    p.at = {route == 1 ? 2.0f : -4.0f, route == 1 ? 0.0f : 2.0f};
    p.parent = "emblem";
    p.toAnimation = "newAnimation";
    // Must equal the newAnimation duration returned below, since wave frequencies are fitted to
    // it.
    p.seconds = 1.2f;
    p.tempo = 1;
    Json creatureParts = Json::array();
    placeCreature(creature, p, creatureParts);
    for (auto& q : creatureParts) parts.push_back(q);

    if (live) {
        // Bubbles or sparkles rising past the emblem while it is open.
        const Vec2 spots[] = {{40, -30}, {-46, -10}, {20, -52}};
        for (int i = 0; i < 3; ++i) {
            const float t0 = float(i) / 3;
            // Rises 60 units a cycle and starts again below, a third of a cycle after the one before.
            Json ys = Json::array({Json::array({0, round3(-20 + 60 * t0)}), Json::array({round3(1 - t0), 40})});
            // For the second bubble t0 is 0.333: it starts at 0, reaches 40 at 0.667, drops to -20
            // within 0.002 of the loop and climbs back to 0 at the end. The first needs no such
            // drop, since its jump falls on the loop's own restart.
            if (i > 0) {
                ys.push_back(Json::array({round3(1 - t0 + 0.002f), -20}));
                ys.push_back(Json::array({1, round3(-20 + 60 * t0)}));
            }
            parts.push_back({{"name", "bubble" + std::to_string(i + 1)},
                             {"shape", "circle"},
                             {"center", pt(spots[i])},
                             {"radius", 5 - i},
                             {"fill", "#ffffffb0"},
                             {"outline", route == 1 ? "#fff6c0" : "#d8f6ff"},
                             {"outlineWidth", 1.5},
                             {"anim", anims({{"y", {{"keys", ys}}},
                                             {"alpha", {{"waves", Json::array({Json::array({0.3, 1, round3(t0)})})}}}},
                                            alphaKey(0))}});
        }
    }
    // Locked: the whole emblem sinks into shadow.
    parts.push_back({{"name", "dark"}, {"shape", "circle"}, {"center", pt({0, 0})}, {"radius", r + 3},
                     {"fill", "#10131a"}, {"anim", anims(alphaKey(0), alphaKey(0.66f))}});
    // The halo reaches r + 8 plus a soft edge of 22, which leaves 6 units on each side for its
    // swelling.
    const float size = 2 * (r + 36);
    return {{"size", Json::array({size, size})},
            {"animations", {{"newAnimation", {{"duration", 1.2}}}, {"hei", {{"duration", 2.0}}}}},
            {"parts", parts}};
}

}  // namespace art
