#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/art/rig.h"

namespace art {

constexpr int kGrades = 10;

/// Size across of a creature of `grade` (1..10) in world units: 56 at grade 1, growing about x1.2 a grade.
float creatureSize(int grade);

/// Route 1 (garden bugs, seen from above) and route 2 (reef animals, seen from the side), facing right.
Json gardenCreature(int grade);
Json reefCreature(int grade);
std::string creatureName(int route, int grade);

/// "upgrade", "firedragon", "sprite", "maxfx"; authored around a creature 100 units across.
Json effect(const std::string& name);
constexpr float kEffectReference = 100;
/// "maxgrade", "upex", "bomb", "doubleex".
Json prop(const std::string& name);

/// Where and how a creature's armature is copied into another one.
struct Placement {
    std::string prefix;  // put before every part name, so copies do not clash
    Vec2 at;             // where the creature's origin lands
    float scale = 1;
    bool flip = false;   // faces left
    std::string parent;  // an earlier part the creature's free parts hang from
    std::string fromAnimation = "idle", toAnimation = "idle";
    float seconds = 1;   // the new animation's cycle
    float tempo = 1;     // motion speed against the creature's own cycle
    int maxFrequency = 4;
};
/// Appends the parts of `creature` to `parts`, placed by `p`; only its `fromAnimation` motion is kept, retimed to
/// whole cycles of `p.seconds`.
void placeCreature(const Json& creature, const Placement& p, Json& parts);

/// One creature behind the menu's buttons, drawn as its own small armature "Art/Menu/<name>".
struct MenuCreature {
    std::string name;
    int grade;
    Vec2 at;        // canvas position of its centre (720 x 1280, origin at the centre, y up)
    float scale;    // against its size on the field
    float heading;  // degrees: turns a creature seen from above; side views flip instead
    bool flip;      // faces left
    Vec2 drift;     // amplitudes of its loop around `at`
    float phase;    // cycles, so neighbours do not breathe together
};
/// The six creatures of `route`'s menu, in the top and bottom thirds of the screen.
const std::vector<MenuCreature>& menuCreatures(int route);
/// Seconds of a menu creature's "idle" cycle.
constexpr float kMenuCreatureSeconds = 3.0f;
/// A menu creature of `route` ("idle": breathes, tilts and drifts around its origin); its size is the box
/// every baked frame fills, measured by drawing it.
Json menuCreature(int route, const MenuCreature& c);
/// The template node that places `c` (its armature `armature`) under the menu's "Anim1" or "Anim2".
Json menuLayoutNode(const MenuCreature& c, const Json& armature);
/// Size of the box, centred on the origin, that every frame of `animation` stays within, drawn with the
/// game's renderer at one pixel per unit.
Vec2 drawnBox(const Json& armature, const std::string& animation);
/// Radius of a route emblem's disc, in canvas units.
constexpr float kBadgeRadius = 84;
/// The route's emblem: its grade 2 creature on a gold-rimmed disc. "newAnimation" is lively, "hei" dark and
/// still; `live` adds the halo and bubbles that only the animated copy has.
Json routeBadge(int route, bool live);

void writePictures(const std::filesystem::path& assets);
/// Pictures of the screens around a run: shared pieces, route pictures, the boot background, and captions
/// in English and Chinese. Reads the route armatures written before it.
void writeScreenPictures(const std::filesystem::path& assets);

/// One picture of the screens' catalogue: its path under assets/ without ".png", its size, and whether
/// it exists once per language ("_en", "_cn").
struct CataloguePicture {
    std::string path;
    int w, h;
    bool localised;
};
const std::vector<CataloguePicture>& screenCatalogue();
void writeTemplates(const std::filesystem::path& assets);

/// Contact sheet of every creature, prop and effect.
int renderSheet(const std::filesystem::path& out, const std::filesystem::path& assets);
/// Contact sheet of the screens' pictures at real size, both languages, and frames of the menu armatures.
int renderScreensSheet(const std::filesystem::path& out, const std::filesystem::path& assets);
/// Frames of one armature across a cycle.
int renderFrames(const std::filesystem::path& out, const std::filesystem::path& assets, const std::string& resource,
                 const std::string& animation, float pxPerUnit);

}  // namespace art
