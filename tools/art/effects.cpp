// Effects (played by the game on a creature, authored around one kEffectReference units across) and props
// (floating pick-ups, also the HUD's icons, about 110 units across).
#include <cmath>
#include <stdexcept>

#include "tools/art/art.h"
#include "tools/art/parts.h"

namespace art {

namespace {

// Angles in this file are in degrees; this factor turns them into the radians that cos and sin
// take.
constexpr float kDeg = 3.14159265f / 180;
// Angles run from the positive x axis towards positive y, so polar(10, 90) is about (0, 10),
// straight up.
Vec2 polar(float r, float deg) { return {r * std::cos(deg * kDeg), r * std::sin(deg * kDeg)}; }

// A four-point sparkle.
std::vector<Vec2> twinkle(Vec2 c, float r) { return star(c, 4, r, r * 0.32f, 90); }

// --- effects ---------------------------------------------------------------------------------
// One-shot bursts end fully transparent, so the last frame leaves nothing behind.

Json upgrade() {
    Rig rig;
    // The first number of each key is a fraction of this duration, not seconds: a key at 0.3 falls
    // at 0.18 s. Changing the duration retimes the whole burst evenly.
    rig.animation("Sprite", 0.6f);
    rig.circle("flash", {0, 0}, 42).fill(withAlpha("#fff6c8", 0.75f)).soft(30)
        .keys("Sprite", "alpha", {{0, 1}, {0.3f, 0.45f}, {1, 0}}).keys("Sprite", "scale", {{0, 0.5f}, {0.4f, 1.15f}, {1, 1.3f}});
    rig.circle("ring", {0, 0}, 50).outline("#ffe066", 7)
        .keys("Sprite", "scale", {{0, 0.3f}, {1, 1.3f}}).keys("Sprite", "alpha", {{0, 1}, {0.6f, 0.8f}, {1, 0}});
    // Stays small and transparent for the first fifth, 0.12 s, so it follows the first ring
    // instead of covering it.
    rig.circle("ring2", {0, 0}, 46).outline("#ffffff", 3)
        .keys("Sprite", "scale", {{0, 0.2f}, {0.2f, 0.2f}, {1, 1.15f}}).keys("Sprite", "alpha", {{0, 0}, {0.2f, 1}, {1, 0}});
    for (int i = 0; i < 8; ++i) {
        const float a = 22.5f + 45.0f * float(i);
        // The pivot at the centre makes scaling push the ray outwards as well as lengthen it: from
        // 20 to 36 units at scale 1, to 35 to 63 at the final 1.75.
        rig.stroke("ray" + std::to_string(i + 1), {polar(20, a), polar(36, a)}, i % 2 ? 4.0f : 6.0f)
            .fill(i % 2 ? "#ffffff" : "#fff07a").pivot({0, 0})
            .keys("Sprite", "scale", {{0, 0.4f}, {0.5f, 1.45f}, {1, 1.75f}})
            .keys("Sprite", "alpha", {{0, 0}, {0.08f, 1}, {0.65f, 0.7f}, {1, 0}});
    }
    for (int i = 0; i < 6; ++i) {
        const float a = 60.0f * float(i);
        // The travel is added to a start at radius 26, so the sparks finish at 50, the rim of a
        // creature 100 units across.
        const Vec2 d = polar(24, a);
        rig.polygon("spark" + std::to_string(i + 1), twinkle(polar(26, a), 7)).fill("#ffffff")
            .keys("Sprite", "x", {{0, 0}, {1, d.x}}).keys("Sprite", "y", {{0, 0}, {1, d.y}})
            .keys("Sprite", "alpha", {{0, 0}, {0.15f, 1}, {0.7f, 1}, {1, 0}}).wave("Sprite", "rotation", 40, 1);
    }
    // The reach has to fit in half of this, 75: the first ring's radius ends at 50 * 1.3 = 65 and
    // the ray tips at 63. Raising a scale key means checking it again.
    return rig.build({150, 150});
}

Json firedragon() {
    Rig rig;
    rig.animation("Sprite", 0.7f);
    rig.circle("core", {0, 0}, 30).fill(withAlpha("#fff0b0", 0.95f)).soft(20)
        .keys("Sprite", "alpha", {{0, 1}, {0.3f, 0.6f}, {1, 0}}).keys("Sprite", "scale", {{0, 0.4f}, {0.3f, 1.1f}, {1, 1.3f}});
    // Tongues of flame flung outwards, then burning away.
    const std::vector<Vec2> tongue{{8, 0}, {20, 8}, {36, 5}, {50, 0}, {36, -5}, {20, -8}};
    for (int i = 0; i < 7; ++i) {
        // Seven tongues stand about 51.4 degrees apart. As the count is odd, the first and last
        // are neighbours with the same fill, which breaks up the alternation.
        const float a = 12 + 360.0f / 7 * float(i);
        const std::string fill = i % 2 ? "#ffb020" : "#ff5a1a";
        // Scaling comes before rotation, so 0.8 thins every second tongue across its length; the
        // other way round it would squash them along the picture's y axis, differently at each
        // angle.
        rig.polygon("flame" + std::to_string(i + 1), rotated(scaled(tongue, {1, i % 2 ? 0.8f : 1.0f}), a))
            .fill(fill).outline("#b0200a", 2.5f).pivot({0, 0})
            .keys("Sprite", "scale", {{0, 0.2f}, {0.35f, 1}, {1, 1.2f}})
            .keys("Sprite", "alpha", {{0, 1}, {0.55f, 1}, {1, 0}}).wave("Sprite", "rotation", 6, 1, 0.1f * float(i));
    }
    rig.circle("heart", {0, 0}, 18).fill("#ffe36a").outline("#ff8a1a", 3)
        .keys("Sprite", "scale", {{0, 0.3f}, {0.25f, 1.1f}, {1, 0.4f}}).keys("Sprite", "alpha", {{0, 1}, {0.6f, 1}, {1, 0}});
    for (int i = 0; i < 5; ++i) {
        const float a = 50 + 72.0f * float(i);
        // The extra 10 lifts all the puffs, as smoke rises: the one at 266 degrees sinks about 12
        // instead of 22.
        const Vec2 d = polar(22, a) + Vec2{0, 10};
        rig.circle("smoke" + std::to_string(i + 1), polar(30, a), 11).fill(withAlpha("#5a4a48", 0.6f)).soft(10)
            .keys("Sprite", "x", {{0, 0}, {1, d.x}}).keys("Sprite", "y", {{0, 0}, {1, d.y}})
            .keys("Sprite", "alpha", {{0, 0}, {0.35f, 0.8f}, {1, 0}}).keys("Sprite", "scale", {{0, 0.5f}, {1, 1.4f}});
    }
    for (int i = 0; i < 6; ++i) {
        const float a = 30 + 60.0f * float(i);
        // Embers start at radius 22 and travel 34, so they end at 56, just outside the creature.
        const Vec2 d = polar(34, a);
        rig.circle("ember" + std::to_string(i + 1), polar(22, a), 3.5f).fill("#fff27a")
            .keys("Sprite", "x", {{0, 0}, {1, d.x}}).keys("Sprite", "y", {{0, 0}, {1, d.y}})
            .keys("Sprite", "alpha", {{0, 1}, {0.7f, 1}, {1, 0}});
    }
    // Flame tips reach 50 * 1.2 = 60. The puff at 122 degrees climbs to a height of about 54 and
    // grows to a radius of 15.4, which takes it close to 70 of the 80 available.
    return rig.build({160, 160});
}

Json sprite() {
    Rig rig;
    rig.animation("Sprite", 1.2f);
    // Auras are drawn over the creature, so they glow in a ring and leave it in plain sight.
    rig.circle("glow", {0, 0}, 57).outline(withAlpha("#7fe0ff", 0.55f), 16).soft(16)
        .wave("Sprite", "alpha", 0.18f, 1).wave("Sprite", "scale", 0.05f, 1);
    // A dashed ring turning one way and sparkles circling the other: doubled energy.
    rig.bone("spin", {0, 0}).keys("Sprite", "rotation", {{0, 0}, {1, 45}});
    for (int i = 0; i < 8; ++i) {
        const float a = 45.0f * float(i);
        // Each dash fills 26 degrees of its 45 degree slot, leaving gaps of 19. The points stay
        // fixed; only the parent bone turns them.
        rig.stroke("dash" + std::to_string(i + 1), arc({0, 0}, {58, 58}, a, a + 26, 6), 4)
            .fill(withAlpha(i % 2 ? "#c8a0ff" : "#9ff0ff", 0.9f)).parent("spin");
    }
    // A third of a turn against the dashes: every star ends the cycle at the place where its
    // neighbour began.
    rig.bone("orbit", {0, 0}).keys("Sprite", "rotation", {{0, 0}, {1, -120}});
    for (int i = 0; i < 3; ++i) {
        const Vec2 c = polar(64, 90 + 120.0f * float(i));
        // The pivot is the star's own centre, so it twinkles in place; scaled about the origin it
        // would slide in and out along the radius.
        rig.polygon("star" + std::to_string(i + 1), twinkle(c, 9)).fill("#ffffff").outline("#8a5cff", 1.5f).pivot(c)
            .parent("orbit").wave("Sprite", "scale", 0.3f, 2, float(i) / 3);
    }
    return rig.build({160, 160});
}

Json maxfx() {
    Rig rig;
    rig.animation("Sprite", 1.2f);
    rig.circle("glow", {0, 0}, 60).outline(withAlpha("#ffd34a", 0.6f), 20).soft(18)
        .wave("Sprite", "alpha", 0.2f, 1).wave("Sprite", "scale", 0.06f, 1);
    // Twelve rays turning a twelfth of a turn a cycle, so the loop is seamless.
    rig.bone("spin", {0, 0}).keys("Sprite", "rotation", {{0, 0}, {1, 30}});
    for (int i = 0; i < 12; ++i) {
        const float a = 30.0f * float(i);
        // Slim triangles, 8 degrees wide at radius 50, with tips at 80 and 70 in turn. The flicker
        // is shifted by thirds, so neighbours differ while every third ray brightens together.
        rig.polygon("ray" + std::to_string(i + 1), {polar(50, a - 4), polar(i % 2 ? 70 : 80, a), polar(50, a + 4)})
            .fill(withAlpha(i % 2 ? "#fff4b0" : "#ffc23a", 0.85f)).parent("spin")
            .wave("Sprite", "alpha", 0.3f, 2, float(i % 3) / 3);
    }
    const std::vector<Vec2> tongue{{50, 0}, {57, 6}, {66, 2}, {70, 0}, {66, -2}, {57, -6}};
    for (int i = 0; i < 8; ++i) {
        const float a = 22.5f + 45.0f * float(i);
        // The pivot must match the tongue's root, which is drawn at radius 50: the flame then
        // licks outwards from a fixed foot. The shift of an eighth per flame sends the flicker
        // round the ring.
        rig.polygon("flame" + std::to_string(i + 1), rotated(tongue, a)).fill("#ff9a1a").outline("#c04a00", 2)
            .pivot(polar(50, a)).wave("Sprite", "scale", 0.18f, 3, float(i) / 8);
    }
    for (int i = 0; i < 4; ++i) {
        const Vec2 c = polar(74, 45 + 90.0f * float(i));
        // The peaks fall at 0.1, 0.35, 0.6 and 0.85 of the cycle, so the stars flash one after
        // another. They must stay between 0 and 1: a fifth star at this spacing would land at 1.1.
        rig.polygon("star" + std::to_string(i + 1), twinkle(c, 8)).fill("#ffffff").outline("#e0a000", 1.5f).pivot(c)
            .keys("Sprite", "scale", {{0, 0.2f}, {0.25f * float(i) + 0.1f, 1.2f}, {1, 0.2f}});
    }
    // Wider than the other effects because the stars sit at radius 74 and grow to 9.6, reaching
    // about 84 of the 95 available.
    return rig.build({190, 190});
}

// --- props -----------------------------------------------------------------------------------
// Each floats on a slow bob over a glow of its own colour.

Part floating(Rig& rig, const std::string& glow) {
    // Has to run before a prop adds its own parts, since those name the "idle" animation and the
    // "bob" bone made here.
    rig.animation("idle", 1.6f);
    rig.circle("glow", {0, 0}, 46).fill(withAlpha(glow, 0.55f)).soft(26)
        .wave("idle", "alpha", 0.2f, 1).wave("idle", "scale", 0.06f, 1);
    // The glow is not hung from this bone, so it stays put while the item moves over it. Callers
    // ignore the returned part and use the name "bob" as parent.
    return rig.bone("bob", {0, 0}).wave("idle", "y", 4, 1, 0.25f);
}

Json crown() {
    Rig rig;
    floating(rig, "#ffd84a");
    const std::string gold = "#ffc93a", deep = "#8a5a00";
    // The band, gems and tips hang from this part, so they tilt with it; only this part hangs from
    // "bob" directly.
    rig.polygon("crown", {{-32, -20}, {32, -20}, {38, 16}, {19, 2}, {0, 28}, {-19, 2}, {-38, 16}})
        .fill(gold).outline(deep, 4).parent("bob").wave("idle", "rotation", 3, 1);
    // The upper corners follow the crown's slanting sides, which are about 33.8 from the middle at
    // this height; a change to the outline has to be carried over here.
    rig.polygon("band", {{-32, -20}, {32, -20}, {33.5f, -9}, {-33.5f, -9}}).fill("#e8a420").outline(deep, 3).parent("crown");
    rig.circle("gem", {0, -14.5f}, 5).fill("#e83a4a").outline("#6a0a14", 2).parent("crown");
    rig.circle("gemL", {-19, -14.5f}, 3.5f).fill("#3a8aff").outline("#0a2a6a", 2).parent("crown");
    // Refers to gemL by name, so it comes after that gem is complete; flipped in x, the copy sits
    // at 19.
    rig.mirror("gemR", "gemL", 'x');
    // The positions repeat the three peaks of the crown's outline and must move with them. Only
    // the first entry spells out std::pair, which is enough to deduce the type of the others.
    for (auto [name, c] : {std::pair{"tipL", Vec2{-38, 16}}, {"tip", Vec2{0, 28}}, {"tipR", Vec2{38, 16}}})
        rig.circle(name, c, 5).fill("#fff1a0").outline(deep, 2.5f).parent("crown");
    rig.stroke("shine", {{-24, -4}, {-20, 8}}, 4).fill(withAlpha("#ffffff", 0.7f)).parent("crown");
    // Hung from "bob" rather than the crown, so it does not tilt. It flashes at 0.48 s and stays
    // small from 0.96 s until the 1.6 s cycle ends.
    rig.polygon("sparkle", twinkle({30, 32}, 9)).fill("#ffffff").pivot({30, 32}).parent("bob")
        .keys("idle", "scale", {{0, 0.2f}, {0.3f, 1.2f}, {0.6f, 0.2f}, {1, 0.2f}});
    return rig.build({120, 120});
}

Json upArrow() {
    Rig rig;
    floating(rig, "#5cff7a");
    // One outline serves both the arrow and its ghost, so the two keep the same shape when it is
    // edited.
    const std::vector<Vec2> arrow{{0, 40}, {32, 6}, {13, 6}, {13, -36}, {-13, -36}, {-13, 6}, {-32, 6}};
    // A ghost of the arrow rising out of it, over and over.
    rig.polygon("ghost", arrow).fill(withAlpha("#b8ffc4", 0.6f)).parent("bob")
        .keys("idle", "y", {{0, 0}, {1, 18}}).keys("idle", "alpha", {{0, 0.8f}, {1, 0}})
        .keys("idle", "scale", {{0, 0.9f}, {1, 1.1f}});
    rig.polygon("arrow", arrow).fill("#3fcf5c").outline("#0f5a22", 4).parent("bob");
    rig.stroke("shine", {{-6, -30}, {-6, 4}, {-20, 4}, {-2, 26}}, 3.5f).fill(withAlpha("#d8ffe0", 0.8f)).parent("arrow");
    return rig.build({120, 120});
}

Json bomb() {
    Rig rig;
    floating(rig, "#ff5a3a");
    // The highlight hangs from the ball and swells with it, while the cap and fuse hang from "bob"
    // and keep their size.
    rig.circle("ball", {-4, -6}, 30).fill("#2a2d3a").outline("#0b0c10", 4).parent("bob").wave("idle", "scale", 0.03f, 2);
    rig.ellipse("shine", {-14, 6}, {9, 5}, 35).fill(withAlpha("#ffffff", 0.55f)).parent("ball");
    // Drawn upright over the ball's rim, then turned about the ball's centre, (-4, -6). That
    // brings its middle to about (17, 17), where the fuse starts; moving the ball means changing
    // this centre too.
    rig.polygon("cap", rotated({{-8, 20}, {8, 20}, {8, 30}, {-8, 30}}, -35, {-4, -6})).fill("#5a5e6e")
        .outline("#0b0c10", 3).parent("bob");
    rig.stroke("fuse", {{14, 18}, {22, 26}, {30, 26}, {34, 34}}, 3.5f).fill("#c8a070").outline("#4a3018", 1.5f)
        .parent("bob");
    // Centre and pivot agree, so the spark flares in place at the fuse's end. Four pulses against
    // three swings a cycle keep size and angle out of step.
    rig.polygon("spark", star({35, 36}, 6, 11, 4.5f, 90)).fill("#ffe23a").outline("#ff6a00", 2).pivot({35, 36})
        .parent("bob").wave("idle", "scale", 0.3f, 4).wave("idle", "rotation", 25, 3);
    rig.circle("sparkCore", {35, 36}, 3.5f).fill("#ffffff").parent("spark");
    return rig.build({120, 120});
}

Json doubleEx() {
    Rig rig;
    floating(rig, "#b87aff");
    const std::string fill = "#f2e6ff", ink = "#3a1470";
    // Scaling this one bone makes the cross and the two swell together about the middle, keeping
    // their spacing.
    rig.bone("glyphs", {0, 0}).parent("bob").wave("idle", "scale", 0.05f, 1, 0.25f);
    // "×2" drawn as strokes: the cross, then the two's hook, slant and base.
    rig.stroke("crossA", {{-36, -14}, {-12, 10}}, 9).fill(fill).outline(ink, 4).parent("glyphs");
    rig.stroke("crossB", {{-36, 10}, {-12, -14}}, 9).fill(fill).outline(ink, 4).parent("glyphs");
    // The arc runs clockwise over the top from about (7.4, 15.4) to (30.6, 4.5). The two points
    // added next continue the same line, so the digit is a single stroke without outlines crossing
    // at its joints.
    auto two = arc({20, 12}, {13, 13}, 165, -35, 12);
    two.push_back({4, -22});
    two.push_back({36, -22});
    rig.stroke("two", two, 10).fill(fill).outline(ink, 4).parent("glyphs");
    // Peaks at 0.8 of the cycle, 1.28 s, after staying small for the first half.
    rig.polygon("sparkle", twinkle({40, 30}, 8)).fill("#ffffff").pivot({40, 30}).parent("bob")
        .keys("idle", "scale", {{0, 0.2f}, {0.5f, 0.2f}, {0.8f, 1.2f}, {1, 0.2f}});
    return rig.build({120, 120});
}

}  // namespace

// Names must match exactly, including case; an unknown one throws instead of returning an empty
// armature. Each call builds the rig anew.
Json effect(const std::string& name) {
    if (name == "upgrade") return upgrade();
    if (name == "firedragon") return firedragon();
    if (name == "sprite") return sprite();
    if (name == "maxfx") return maxfx();
    throw std::invalid_argument("no effect named " + name);
}

// The names asked for differ from the functions that draw them: "maxgrade" is the crown and "upex"
// the arrow. A new prop needs its own line here, or asking for it throws.
Json prop(const std::string& name) {
    if (name == "maxgrade") return crown();
    if (name == "upex") return upArrow();
    if (name == "bomb") return bomb();
    if (name == "doubleex") return doubleEx();
    throw std::invalid_argument("no prop named " + name);
}

}  // namespace art
