// Route 1: garden bugs seen from above, head to the right. Designed 100 units across, scaled per grade.
// Left-side limbs are authored (y > 0) and mirrored; the mirror walks half a step out of phase.
#include <cmath>
#include <cstdio>

#include "tools/art/art.h"
#include "tools/art/parts.h"

namespace art {

namespace {

// Outline width in design units, so outlines thicken slower than the creature grows.
float outlineFor(float unit) { return (1.0f + 1.1f * unit) / unit; }

// A wing-case: the upper half of an ellipse, a hair off the midline, lifting a little on each breath.
void elytraPair(Rig& rig, Vec2 c, Vec2 r, const std::string& colour, float ow, float lift, Vec2 hinge) {
    // Starting 0.8 units off the midline leaves a gap of 1.6 units between this case and its
    // mirror, through which whatever was drawn beneath shows as a dark seam.
    auto pts = arc({c.x, c.y + 0.8f}, r, 0, 180, 20);
    // The turn is about the hinge, which the callers put just inside the front end of the case, so
    // the rear tip travels furthest while the front barely moves. The lift is in degrees.
    rig.polygon("elytra", pts).paint(colour, ow, 0.4f).pivot(hinge).wave("idle", "rotation", lift, 1, 0.25f);
    // The last argument shifts the mirror's phase. At 0 both cases lift together, where the
    // feelers below pass 0.3 to 0.5 so that the two sides move out of step.
    rig.mirror("elytraR", "elytra", 'y', 0, 0);
}

// A translucent wing hinged at `hinge`, buzzing on rotation, and its mirror.
void wingPair(Rig& rig, const std::string& name, Vec2 c, Vec2 r, float tilt, Vec2 hinge, float swing, float freq,
              float phase, const std::string& tint, const std::string& parent) {
    // The edge is a fixed 1.6 design units instead of the body's outline width, so it grows in
    // proportion to the creature. With the fill at 0.45 alpha the body shows through, which needs
    // the wings to be added after the body parts.
    rig.ellipse(name, c, r, tilt).fill(withAlpha(tint, 0.45f)).outline(withAlpha(shade(tint, 0.45f), 0.9f), 1.6f)
        .pivot(hinge).parent(parent).wave("idle", "rotation", swing, freq, phase);
    // No mirrored parent is named here, because the callers hang the wings on the thorax, which
    // sits on the midline and has no mirror of its own.
    rig.mirror(name + "R", name);
}

// A stroke on both sides, parented as given (the mirror to the mirrored parent when that is named).
void pairOn(Rig& rig, const std::string& name, const std::string& parent, const std::string& parentR, Part p) {
    // A Part works as a handle: p is taken by value, yet the parent set on it has to reach the
    // part held by the rig. The caller must have added that part under the same name, since the
    // mirror call refers to it by name.
    p.parent(parent);
    // With its own parent named, the copy turns with the right-hand case; hung on the left one it
    // would slide off its own side as the cases open.
    rig.mirror(name + "R", name).parent(parentR);
}

// Parts are painted in the order they are added: legs go first so the body hides their roots, and
// shines and eyes follow the shapes they sit on. The other creatures rely on this too, so moving a
// line can bury a part.
Json ant(Rig& rig, float ow) {
    const std::string body = "#5e3a2c", shine = "#8f6552", leg = "#4a2d22";
    // Wave frequencies count cycles per pass of this duration, so the legs' 2 gives 2 / 0.8 = 2.5
    // steps a second. Whole frequencies make the loop close; a fractional one would jump at the
    // repeat.
    rig.animation("idle", 0.8f);
    // Legs 1 and 3 share phase 0 and leg 2 has 0.5. With the mirrored side half a step out, the
    // left front and rear legs swing with the right middle one, which is the tripod gait of
    // insects.
    legPair(rig, "leg1", {{6, 4}, {16, 15}, {27, 19}}, 3.2f, leg, ow, 14, 2, 0);
    legPair(rig, "leg2", {{2, 5}, {2, 17}, {-4, 26}}, 3.2f, leg, ow, 14, 2, 0.5f);
    legPair(rig, "leg3", {{-2, 4}, {-12, 15}, {-24, 21}}, 3.2f, leg, ow, 14, 2, 0);
    rig.stroke("antenna", {{30, 5}, {38, 14}, {49, 11}}, 2.6f).paint(leg, ow * 0.8f, 0.5f).pivot({30, 5})
        .wave("idle", "rotation", 9, 2, 0.1f);
    rig.mirror("antennaR", "antenna", 'y', 0, 0.35f);
    // The two scales move in opposite directions, so the gaster narrows as it lengthens and keeps
    // its area: at the peak 1.035 * 0.97 is about 1.004. The pivot near the waist makes the growth
    // go backwards.
    rig.ellipse("gaster", {-26, 0}, {21, 16}).paint(body, ow).pivot({-8, 0})
        .wave("idle", "scaleX", 0.035f, 1).wave("idle", "scaleY", -0.03f, 1);
    // Being a child of the gaster, the highlight stretches with it and needs no wave of its own.
    rig.ellipse("gasterShine", {-29, 5}, {10, 5}, -10).fill(shine).parent("gaster");
    rig.circle("waist", {-4, 0}, 4.5f).paint(body, ow);
    rig.ellipse("thorax", {5, 0}, {10, 7}).paint(body, ow);
    // The pivot lies behind the head's own edge at x = 12 and inside the thorax, so the head
    // swings from the neck and the joint stays closed.
    rig.circle("head", {25, 0}, 13).paint(body, ow).pivot({10, 0}).wave("idle", "rotation", 3, 1);
    rig.ellipse("headShine", {22, 6}, {5, 3}, -20).fill(shine).parent("head");
    rig.stroke("jaw", {{35, 4}, {40, 2.5f}, {40, 0.5f}}, 2.4f).paint(leg, ow * 0.7f, 0.5f).parent("head");
    rig.mirror("jawR", "jaw");
    // The lid takes the colour the head is painted in, so a lowered lid reads as skin. Keep the
    // two in step when recolouring. Fierceness runs from 0 here to 3 on the strongest grades.
    EyeStyle e;
    e.fierce = 0;
    e.lid = body;
    eyePair(rig, "eye", {29, 6}, 4.8f, e, ow * 0.7f, "head");
    return rig.build();
}

Json ladybird(Rig& rig, float ow) {
    const std::string red = "#e0392b", black = "#2a2222", white = "#f4efe6";
    rig.animation("idle", 1.0f);
    legPair(rig, "leg1", {{16, 12}, {24, 24}, {32, 28}}, 3.4f, black, ow, 12, 2, 0);
    legPair(rig, "leg2", {{2, 14}, {2, 28}, {-4, 33}}, 3.4f, black, ow, 12, 2, 0.5f);
    legPair(rig, "leg3", {{-12, 12}, {-22, 26}, {-30, 30}}, 3.4f, black, ow, 12, 2, 0);
    rig.stroke("antenna", {{38, 5}, {45, 12}, {49, 11}}, 2.4f).paint(black, ow * 0.8f, 0.5f)
        .wave("idle", "rotation", 8, 2, 0.1f);
    rig.mirror("antennaR", "antenna", 'y', 0, 0.4f);
    // This dark underside reaches x = 33 while the cases stop at 30, so it shows as a rim in front
    // of them and through the seam between them.
    rig.ellipse("under", {-4, 0}, {37, 31}).paint(black, ow, 0.6f).wave("idle", "scale", 0.015f, 1);
    elytraPair(rig, {-6, 0}, {36, 31}, red, ow, 2.5f, {26, 1});
    // The spots are placed on the left case alone and mirrored, so these four make eight. A new
    // one needs an entry in both arrays and a higher loop bound.
    const Vec2 spots[] = {{-4, 15}, {-24, 11}, {10, 22}, {-18, 25}};
    const float sizes[] = {6.5f, 5.5f, 4.2f, 4.0f};
    for (int i = 0; i < 4; ++i) {
        const std::string id = "spot" + std::to_string(i + 1);
        // The circle is built while the arguments are evaluated, so the part already exists when
        // pairOn names it as the source of the mirror.
        pairOn(rig, id, "elytra", "elytraR", rig.circle(id, spots[i], sizes[i]).fill(black));
    }
    // This gloss has no mirror, unlike the beetles' shines, so the light seems to fall from one
    // side.
    rig.ellipse("shine", {-14, 20}, {9, 3.5f}, 25).fill(withAlpha("#ffffff", 0.35f)).parent("elytra");
    // Spanning x = 16 to 36, it covers the front ends of both cases and their hinges at x = 26, so
    // the turning joint is not seen.
    rig.ellipse("pronotum", {26, 0}, {10, 18}).paint(black, ow, 0.6f);
    rig.ellipse("patch", {29, 10}, {4.5f, 5.5f}).fill(white).parent("pronotum");
    rig.mirror("patchR", "patch");
    rig.ellipse("head", {37, 0}, {7, 11}).paint(black, ow, 0.6f).pivot({30, 0}).wave("idle", "rotation", 2, 1);
    EyeStyle e;
    e.lid = black;
    eyePair(rig, "eye", {40, 6}, 4.4f, e, ow * 0.6f, "head");
    return rig.build();
}

Json bee(Rig& rig, float ow) {
    const std::string yellow = "#f6c431", brown = "#3a2a14", fuzz = "#e3a52c", wing = "#dff1ff";
    // The short loop quickens everything tied to it: the wings' 4 beats a pass come to about 6.7 a
    // second.
    rig.animation("idle", 0.6f);
    legPair(rig, "leg1", {{12, 6}, {20, 17}, {28, 20}}, 3.0f, brown, ow, 10, 2, 0);
    legPair(rig, "leg2", {{6, 8}, {4, 21}, {-2, 27}}, 3.0f, brown, ow, 10, 2, 0.5f);
    legPair(rig, "leg3", {{0, 7}, {-12, 20}, {-22, 25}}, 3.4f, brown, ow, 10, 2, 0);
    // The base at x = -44 lies just inside the abdomen's end at -46, so the abdomen, painted next,
    // covers the root and leaves the point showing.
    rig.polygon("stinger", {{-44, 2.5f}, {-52, 0}, {-44, -2.5f}}).paint(brown, ow * 0.7f, 0.6f);
    // The centre and radii are shared by the abdomen and its bands, so a change here reshapes both
    // and the stripes keep to the body's curve.
    const Vec2 ac{-20, 0}, ar{26, 18};
    rig.ellipse("abdomen", ac, ar).paint(yellow, ow, 0.35f).pivot({-2, 0})
        .wave("idle", "scaleX", 0.03f, 1).wave("idle", "scaleY", -0.035f, 1);
    // These are the x limits of the stripes, 6 units wide and 8 apart. They have to stay within
    // the abdomen, which runs from -46 to 6.
    const float bands[][2] = {{-13, -7}, {-27, -21}, {-41, -35}};
    for (int i = 0; i < 3; ++i)
        rig.polygon("band" + std::to_string(i + 1), slice(ac, ar, bands[i][0], bands[i][1], ow * 0.5f))
            .fill(brown).parent("abdomen");
    rig.circle("thorax", {8, 0}, 12).paint(fuzz, ow, 0.4f).soft(1.5f);
    rig.ellipse("head", {24, 0}, {9, 11}).paint(brown, ow, 0.6f).pivot({15, 0}).wave("idle", "rotation", 2, 1);
    EyeStyle e;
    e.lid = brown;
    eyePair(rig, "eye", {27, 6}, 4.6f, e, ow * 0.6f, "head");
    // As a child of the head the feeler adds its own 7 degrees to the head's nod, so it stays
    // rooted while both move.
    rig.stroke("antenna", {{30, 4}, {38, 8}, {44, 15}}, 2.4f).paint(brown, ow * 0.8f, 0.5f).parent("head")
        .wave("idle", "rotation", 7, 1, 0);
    rig.mirror("antennaR", "antenna", 'y', 0, 0.5f);
    // Added last so that the body shows through them. At 4 beats in a loop baked as 24 frames, a
    // beat gets six frames; a much higher frequency would leave too few to read as a flap.
    wingPair(rig, "wing", {-8, 20}, {22, 9.5f}, -28, {6, 7}, 16, 4, 0, wing, "thorax");
    // The 0.1 phase and the smaller swing keep the hind pair from moving as one sheet with the
    // front pair.
    wingPair(rig, "hindwing", {-12, 12}, {14, 6}, -12, {4, 5}, 12, 4, 0.1f, wing, "thorax");
    return rig.build();
}

Json jewelBeetle(Rig& rig, float ow) {
    const std::string green = "#3f9a5a", dark = "#1c4a2c", shine = "#9be8b0", leg = "#23402e";
    rig.animation("idle", 1.0f);
    legPair(rig, "leg1", {{20, 10}, {30, 22}, {42, 24}}, 3.6f, leg, ow, 11, 2, 0);
    legPair(rig, "leg2", {{6, 14}, {6, 30}, {-2, 36}}, 3.6f, leg, ow, 11, 2, 0.5f);
    legPair(rig, "leg3", {{-6, 12}, {-18, 28}, {-30, 33}}, 3.6f, leg, ow, 11, 2, 0);
    rig.stroke("antenna", {{40, 5}, {46, 12}, {49, 20}}, 2.4f).paint(leg, ow * 0.8f, 0.5f)
        .wave("idle", "rotation", 7, 2, 0.1f);
    rig.mirror("antennaR", "antenna", 'y', 0, 0.4f);
    elytraPair(rig, {-14, 0}, {33, 23}, green, ow, 2, {14, 1});
    rig.ellipse("shine", {-12, 12}, {17, 3.5f}, 4).fill(shine).parent("elytra");
    rig.mirror("shineR", "shine").parent("elytraR");
    // A stroke given a fill and no paint call gets its colour without an outline, which suits a
    // groove on the shell. It rides on the case, so its mirror is hung on the right-hand case in
    // the same way.
    rig.stroke("rib", {{10, 6}, {-36, 6}}, 1.6f).fill(withAlpha(dark, 0.6f)).parent("elytra");
    rig.mirror("ribR", "rib").parent("elytraR");
    // It reaches back to x = 10, over the hinges at 14, and takes a colour a quarter of the way
    // from shell to head to join the two.
    rig.ellipse("pronotum", {22, 0}, {12, 19}).paint(mix(green, dark, 0.25f), ow, 0.4f);
    rig.ellipse("pronShine", {24, 8}, {5, 3}, -30).fill(shine).parent("pronotum");
    rig.ellipse("head", {36, 0}, {8, 11}).paint(dark, ow, 0.55f).pivot({28, 0}).wave("idle", "rotation", 2, 1);
    rig.stroke("jaw", {{42, 4}, {47, 3}, {47, 0.5f}}, 2.6f).paint(leg, ow * 0.7f, 0.5f).parent("head")
        .wave("idle", "rotation", 6, 2, 0);
    rig.mirror("jawR", "jaw");
    EyeStyle e;
    e.fierce = 1;
    e.lid = dark;
    eyePair(rig, "eye", {38, 6}, 4.2f, e, ow * 0.6f, "head");
    return rig.build();
}

Json grasshopper(Rig& rig, float ow) {
    const std::string green = "#7cbd3a", dark = "#3f6e1a", light = "#c6e27a", wing = "#a8c062";
    rig.animation("idle", 1.2f);
    legPair(rig, "leg1", {{22, 6}, {30, 15}, {38, 16}}, 2.8f, dark, ow, 10, 2, 0);
    legPair(rig, "leg2", {{12, 7}, {12, 18}, {6, 23}}, 2.8f, dark, ow, 10, 2, 0.5f);
    // The jumping legs: a thick thigh folded back along the body, a thin spiny shin below it.
    rig.polygon("thigh", taper({{6, 6}, {-14, 16}, {-34, 20}}, 11, 5)).paint(green, ow, 0.45f).pivot({6, 6})
        .wave("idle", "rotation", 3, 1, 0);
    // The shin starts at the thigh's far end, {-34, 20}, and is its child, so the knee stays
    // joined while the thigh turns about the hip. Move both points together.
    rig.stroke("shin", {{-34, 20}, {-44, 12}, {-48, 9}}, 2.6f).paint(dark, ow * 0.8f, 0.5f).parent("thigh");
    rig.stroke("thighMark", {{0, 10}, {-26, 18.5f}}, 1.4f).fill(light).parent("thigh");
    // Half a cycle apart, the two thighs rise in turn. The shin and mark copies below are hung on
    // thighR so that they follow the right-hand timing.
    rig.mirror("thighR", "thigh", 'y', 0, 0.5f);
    rig.mirror("shinR", "shin").parent("thighR");
    rig.mirror("thighMarkR", "thighMark").parent("thighR");
    rig.ellipse("abdomen", {-18, 0}, {28, 8}).paint(green, ow, 0.45f).pivot({4, 0})
        .wave("idle", "scaleY", 0.05f, 1);
    // Both folded wings are one closed outline that runs back along one side and returns along the
    // other. It is not mirrored, so a change to a y value needs the same change to its negative
    // partner.
    rig.polygon("wings", smooth({{14, 0}, {4, 8}, {-22, 9}, {-42, 3}, {-44, 0}, {-42, -3}, {-22, -9}, {4, -8}}, 4))
        .paint(wing, ow, 0.45f);
    rig.stroke("vein", {{8, 0}, {-38, 0}}, 1.4f).fill(shade(wing, 0.6f));
    rig.ellipse("pronotum", {19, 0}, {11, 9}).paint(green, ow, 0.45f);
    rig.stroke("saddle", {{12, 6}, {26, 5}}, 1.8f).fill(light);
    rig.mirror("saddleR", "saddle");
    rig.ellipse("head", {34, 0}, {10, 9}).paint(green, ow, 0.45f).pivot({26, 0}).wave("idle", "rotation", 2, 1);
    rig.stroke("antenna", {{40, 3}, {46, 10}, {49, 22}, {46, 34}}, 1.8f).paint(dark, ow * 0.6f, 0.5f)
        .parent("head").wave("idle", "rotation", 6, 1, 0);
    rig.mirror("antennaR", "antenna", 'y', 0, 0.3f);
    EyeStyle e;
    e.fierce = 1;
    e.lid = green;
    eyePair(rig, "eye", {35, 6}, 4.6f, e, ow * 0.6f, "head");
    return rig.build();
}

Json spider(Rig& rig, float ow) {
    const std::string body = "#3b2f4a", leg = "#2c2238", mark = "#e88a2a", fang = "#7a1e2a";
    rig.animation("idle", 1.0f);
    const float w = 4.2f;
    // With four pairs the phases alternate 0, 0.5, 0, 0.5, and the mirrored side is half a step
    // out, so four of the eight legs swing while the other four are in the opposite half of the
    // step.
    legPair(rig, "leg1", {{16, 6}, {30, 24}, {46, 32}}, w, leg, ow, 8, 2, 0);
    legPair(rig, "leg2", {{12, 8}, {18, 32}, {28, 44}}, w, leg, ow, 8, 2, 0.5f);
    legPair(rig, "leg3", {{8, 8}, {-2, 32}, {-12, 44}}, w, leg, ow, 8, 2, 0);
    legPair(rig, "leg4", {{4, 6}, {-14, 24}, {-34, 34}}, w, leg, ow, 8, 2, 0.5f);
    rig.ellipse("abdomen", {-22, 0}, {24, 20}).paint(body, ow, 0.5f).pivot({-4, 0})
        .wave("idle", "scale", 0.03f, 1);
    // Symmetric by hand about y = 0, so points off the midline must be edited in pairs. Its
    // outline is darkened from its own colour, and it swells with the abdomen.
    rig.polygon("mark", {{-6, 0}, {-14, 7}, {-22, 3}, {-30, 8}, {-38, 0}, {-30, -8}, {-22, -3}, {-14, -7}})
        .fill(mark).outline(shade(mark, 0.5f), ow * 0.5f).parent("abdomen");
    rig.circle("dot", {-20, 13}, 2.6f).fill(mark).parent("abdomen");
    rig.mirror("dotR", "dot");
    rig.ellipse("cephalo", {12, 0}, {14, 12}).paint(body, ow, 0.5f);
    // The palps are mirrored half a cycle apart and feel about in turn, at twice the rate of the
    // fangs.
    rig.stroke("palp", {{22, 6}, {28, 10}, {33, 9}}, 3).paint(leg, ow * 0.7f, 0.5f).wave("idle", "rotation", 10, 2, 0);
    rig.mirror("palpR", "palp", 'y', 0, 0.5f);
    rig.stroke("fang", {{24, 3}, {30, 3.5f}, {32, 1}}, 3).paint(fang, ow * 0.7f, 0.5f)
        .wave("idle", "rotation", 8, 1, 0);
    rig.mirror("fangR", "fang");
    rig.circle("eyelet", {15, 7}, 2).fill("#e8343a").outline("#22160f", ow * 0.4f);
    rig.mirror("eyeletR", "eyelet");
    EyeStyle e;
    e.fierce = 2;
    e.lid = body;
    e.iris = "#8a1020";
    eyePair(rig, "eye", {20, 4.2f}, 3.6f, e, ow * 0.5f, "cephalo");
    return rig.build();
}

Json mantis(Rig& rig, float ow) {
    const std::string green = "#8ccf4a", dark = "#4f8a26", light = "#d8f08a", wing = "#b4d870";
    rig.animation("idle", 1.4f);
    // There is no leg1: the front pair is replaced by the praying arms further down, and the two
    // walking pairs step half a cycle apart.
    legPair(rig, "leg2", {{2, 4}, {-2, 20}, {-10, 32}}, 2.6f, dark, ow, 8, 2, 0);
    legPair(rig, "leg3", {{-6, 4}, {-22, 18}, {-36, 26}}, 2.6f, dark, ow, 8, 2, 0.5f);
    rig.ellipse("abdomen", {-26, 0}, {22, 9}).paint(green, ow, 0.45f).pivot({-6, 0})
        .wave("idle", "scaleY", 0.06f, 1);
    // At 0.85 alpha the abdomen shows faintly through. The wings breathe 0.1 of a cycle away from
    // it, with their pivot at the front edge.
    rig.polygon("wings", smooth({{-2, 0}, {-10, 8}, {-34, 8}, {-48, 2}, {-48, -2}, {-34, -8}, {-10, -8}}, 4))
        .fill(withAlpha(wing, 0.85f)).outline(shade(wing, 0.45f), ow).pivot({-2, 0})
        .wave("idle", "scaleY", 0.04f, 1, 0.1f);
    rig.stroke("vein", {{-4, 0}, {-44, 0}}, 1.4f).fill(dark).parent("wings");
    rig.polygon("thorax", smooth({{28, 0}, {18, 4}, {0, 5}, {-6, 0}, {0, -5}, {18, -4}}, 4)).paint(green, ow, 0.45f);
    rig.polygon("head", {{30, 0}, {35, 9}, {45, 5}, {49, 0}, {45, -5}, {35, -9}}).paint(green, ow, 0.45f)
        .pivot({30, 0}).wave("idle", "rotation", 4, 1, 0);
    rig.stroke("antenna", {{45, 3}, {48, 8}, {50, 15}}, 1.2f).paint(dark, ow * 0.4f, 0.5f).parent("head")
        .wave("idle", "rotation", 8, 1, 0);
    rig.mirror("antennaR", "antenna", 'y', 0, 0.3f);
    // The praying arms beside the head: a thigh reaching forward and a shin folded back, poised to strike.
    rig.polygon("arm", taper({{20, 4}, {28, 15}, {40, 20}}, 6.5f, 4.5f)).paint(green, ow, 0.45f).pivot({20, 4})
        .keys("idle", "rotation", {{0, 0}, {0.62f, 0}, {0.7f, -14}, {0.8f, 0}});
    // The key times match the arm's, so both move as one strike: still until 0.62 * 1.4 = 0.87 s,
    // out at 0.98 s, back at 1.12 s. The forearm's 30 degrees add to the arm's -14, a net turn of
    // 16.
    rig.polygon("forearm", taper({{40, 20}, {33, 16}, {28, 15}}, 4, 1.5f)).paint(light, ow * 0.8f, 0.4f)
        .pivot({40, 20}).parent("arm").keys("idle", "rotation", {{0, 0}, {0.62f, 0}, {0.7f, 30}, {0.8f, 0}});
    // The explicit zero phase makes both arms strike at the same moment, unlike limbs that take
    // turns.
    rig.mirror("armR", "arm", 'y', 0, 0.0f);
    rig.mirror("forearmR", "forearm").parent("armR");
    EyeStyle e;
    e.fierce = 2;
    e.lid = green;
    e.iris = "#2b3a12";
    eyePair(rig, "eye", {36, 7.5f}, 4.6f, e, ow * 0.6f, "head");
    return rig.build();
}

Json stagBeetle(Rig& rig, float ow) {
    const std::string shell = "#5a2a1c", dark = "#2a120c", shine = "#c07a52", horn = "#7a3a22";
    rig.animation("idle", 1.2f);
    legPair(rig, "leg1", {{10, 12}, {20, 24}, {30, 30}}, 4, dark, ow, 10, 2, 0);
    legPair(rig, "leg2", {{-6, 14}, {-6, 30}, {-14, 38}}, 4, dark, ow, 10, 2, 0.5f);
    legPair(rig, "leg3", {{-16, 12}, {-28, 26}, {-40, 32}}, 4, dark, ow, 10, 2, 0);
    elytraPair(rig, {-22, 0}, {26, 21}, shell, ow, 1.5f, {2, 1});
    rig.ellipse("shine", {-20, 11}, {14, 4}, 6).fill(shine).parent("elytra");
    rig.mirror("shineR", "shine").parent("elytraR");
    rig.ellipse("pronotum", {10, 0}, {11, 19}).paint(shell, ow, 0.45f);
    rig.ellipse("pronShine", {12, 9}, {4, 3}, -20).fill(shine).parent("pronotum");
    rig.polygon("head", smooth({{18, 0}, {20, 14}, {30, 16}, {34, 8}, {34, -8}, {30, -16}, {20, -14}}, 3))
        .paint(mix(shell, dark, 0.3f), ow, 0.45f).pivot({20, 0}).wave("idle", "rotation", 1.5f, 1);
    // The antlers: long curved jaws with an inner tooth, opening and snapping shut.
    std::vector<Vec2> jaw = taper(smooth({{30, 8}, {40, 16}, {48, 14}, {50, 4}}, 4, false), 8, 1.5f);
    // The jaw opens 12 degrees in 0.48 s, holds until 0.66 s, then swings 16 degrees to -4 in
    // about 0.08 s and settles. Passing beyond rest is what gives the bite its snap. First and
    // last keys are equal, so the loop closes.
    rig.polygon("antler", jaw).paint(horn, ow, 0.4f).pivot({31, 8}).parent("head")
        .keys("idle", "rotation", {{0, 0}, {0.4f, 12}, {0.55f, 12}, {0.62f, -4}, {0.7f, 0}});
    // The tooth hangs on the antler, not the head, and so swings with it; the right-hand copy is
    // tied to antlerR for the same reason.
    rig.polygon("tooth", {{41, 14}, {42, 6}, {45, 13}}).paint(horn, ow * 0.7f, 0.4f).parent("antler");
    rig.mirror("antlerR", "antler").parent("head");
    rig.mirror("toothR", "tooth").parent("antlerR");
    EyeStyle e;
    e.fierce = 3;
    // This repeats the head's mixed colour, so the two expressions have to change together.
    e.lid = mix(shell, dark, 0.3f);
    e.iris = "#6a0e0e";
    eyePair(rig, "eye", {28, 11}, 3.6f, e, ow * 0.5f, "head");
    return rig.build();
}

Json scorpion(Rig& rig, float ow) {
    const std::string amber = "#c9822e", dark = "#5a3410", light = "#e8b060";
    rig.animation("idle", 1.4f);
    const float w = 3.6f;
    legPair(rig, "leg1", {{8, 8}, {16, 22}, {24, 28}}, w, dark, ow, 9, 2, 0);
    legPair(rig, "leg2", {{2, 10}, {2, 26}, {-4, 32}}, w, dark, ow, 9, 2, 0.5f);
    legPair(rig, "leg3", {{-4, 10}, {-12, 24}, {-20, 30}}, w, dark, ow, 9, 2, 0);
    legPair(rig, "leg4", {{-10, 8}, {-22, 20}, {-32, 24}}, w, dark, ow, 9, 2, 0.5f);
    // The tail arches back and over the body, the sting pointing forward, swaying as it waits.
    const std::vector<Vec2> tail{{-16, 0}, {-32, -2}, {-44, 4}, {-46, 16}, {-38, 24}};
    // Carries the name of the final segment out of the block, so that the bulb and sting can be
    // hung on the tip.
    std::string last;
    {
        std::string up;
        // Joins neighbouring points, so five points give four segments. Writing i + 1 < size keeps
        // the unsigned test right even for an empty list, where size - 1 would wrap.
        for (size_t i = 0; i + 1 < tail.size(); ++i) {
            const std::string id = "tail" + std::to_string(i + 1);
            const Vec2 a = tail[i], b = tail[i + 1];
            const Vec2 c = (a + b) * 0.5f;
            const Vec2 d = b - a;
            const float len = std::sqrt(d.lengthSquared());
            const float deg = std::atan2(d.y, d.x) * 57.2958f;
            // Thins the tail towards the tip: 7.5, 6.6, 5.7, then 4.8.
            const float r = 7.5f - 0.9f * float(i);
            // The half-length is 0.62 of the span, not 0.5, so neighbours overlap and no gap opens
            // at a bend. The first span is 16.1 long and gets a radius of 10.0, about 2 units
            // beyond each end. The pivot is the joint nearer the body.
            auto p = rig.ellipse(id, c, {len * 0.62f, r}, deg).paint(amber, ow, 0.4f).pivot(a)
                         .wave("idle", "rotation", 4, 1, -0.08f * float(i));
            // Chaining each later segment to the one before adds up the sways, so the tip moves
            // most. The first has no predecessor and stays a root.
            if (!up.empty()) p.parent(up);
            up = id;
        }
        last = up;
    }
    rig.circle("bulb", {-36, 25}, 5.5f).paint(light, ow, 0.35f).parent(last);
    rig.polygon("sting", {{-33, 28}, {-24, 33}, {-32, 22}}).paint(dark, ow * 0.7f, 0.6f).parent(last);
    rig.ellipse("body", {-4, 0}, {18, 14}).paint(amber, ow, 0.4f).wave("idle", "scaleY", 0.03f, 1);
    rig.stroke("plate1", {{-8, 12}, {-8, -12}}, 1.6f).fill(dark).parent("body");
    rig.stroke("plate2", {{-15, 10}, {-15, -10}}, 1.6f).fill(dark).parent("body");
    // Pincers: an arm out to the side, a claw with a moving finger that snaps.
    rig.stroke("arm", {{14, 8}, {24, 20}, {34, 22}}, 5).paint(amber, ow, 0.4f).wave("idle", "rotation", 5, 1, 0);
    rig.polygon("claw", smooth({{32, 22}, {38, 30}, {48, 28}, {50, 22}, {42, 20}, {36, 17}}, 3))
        .paint(light, ow, 0.35f).parent("arm");
    // The finger opens by 0.42 s, holds until 0.63 s and shuts in the next 0.07 s. It hangs on the
    // arm beside the claw, so the pincer travels whole as the arm sways.
    rig.polygon("finger", {{38, 20}, {48, 19}, {50, 14}, {40, 16}}).paint(light, ow, 0.35f).pivot({38, 18})
        .parent("arm").keys("idle", "rotation", {{0, 0}, {0.3f, -16}, {0.45f, -16}, {0.5f, 0}});
    rig.mirror("armR", "arm", 'y', 0, 0.5f);
    // Arm, claw and finger are three separate parts, so the right-hand claw and finger are tied to
    // armR or they would follow the left arm's timing.
    rig.mirror("clawR", "claw").parent("armR");
    rig.mirror("fingerR", "finger").parent("armR");
    rig.ellipse("head", {14, 0}, {11, 12}).paint(amber, ow, 0.4f);
    EyeStyle e;
    e.fierce = 3;
    e.lid = amber;
    e.iris = "#3a0808";
    eyePair(rig, "eye", {19, 5}, 3.4f, e, ow * 0.5f, "head");
    return rig.build();
}

Json giantHornet(Rig& rig, float ow) {
    const std::string orange = "#f08a1c", black = "#241a12", gold = "#f4b42a", wing = "#d9b47a";
    // This is the shortest loop of the ten, so the same 4 wing beats as the bee's come to 8 a
    // second.
    rig.animation("idle", 0.5f);
    // A hot red halo that throbs, so the top of the food chain is felt before it is read.
    rig.ellipse("menace", {-2, 0}, {44, 36}).fill(withAlpha("#ff3a1a", 0.4f)).soft(12)
        .wave("idle", "alpha", 0.25f, 1).wave("idle", "scale", 0.04f, 1);
    legPair(rig, "leg1", {{12, 7}, {22, 18}, {32, 22}}, 3.6f, black, ow, 10, 2, 0);
    legPair(rig, "leg2", {{6, 9}, {4, 22}, {-2, 29}}, 3.6f, black, ow, 10, 2, 0.5f);
    legPair(rig, "leg3", {{0, 8}, {-12, 22}, {-22, 28}}, 4, black, ow, 10, 2, 0);
    rig.polygon("stinger", {{-44, 3}, {-51, 0}, {-44, -3}}).paint(black, ow * 0.7f, 0.6f)
        .pivot({-44, 0}).wave("idle", "rotation", 6, 1, 0);
    const Vec2 ac{-22, 0}, ar{25, 17};
    rig.ellipse("abdomen", ac, ar).paint(gold, ow, 0.3f).pivot({-2, 0})
        .wave("idle", "scaleX", 0.03f, 1).wave("idle", "scaleY", -0.04f, 1);
    const float bands[][2] = {{-12, -5}, {-24, -17}, {-37, -30}};
    for (int i = 0; i < 3; ++i)
        rig.polygon("band" + std::to_string(i + 1), slice(ac, ar, bands[i][0], bands[i][1], ow * 0.5f))
            .fill(black).parent("abdomen");
    rig.circle("thorax", {6, 0}, 12.5f).paint(black, ow, 0.6f);
    rig.ellipse("thoraxMark", {8, 0}, {4, 8}).fill(orange).parent("thorax");
    rig.ellipse("head", {25, 0}, {11, 14}).paint(orange, ow, 0.4f).pivot({16, 0}).wave("idle", "rotation", 2, 1);
    // A bite in four moves: open 14 degrees by 0.175 s, hold to 0.25 s, overshoot to -6 at 0.29 s,
    // rest from 0.33 s until the loop repeats.
    rig.polygon("mandible", {{33, 6}, {42, 7}, {46, 3}, {43, 1.5f}, {40, 3.5f}, {35, 2}}).paint(black, ow * 0.8f, 0.6f)
        .pivot({34, 4}).parent("head").keys("idle", "rotation", {{0, 0}, {0.35f, 14}, {0.5f, 14}, {0.58f, -6}, {0.66f, 0}});
    rig.mirror("mandibleR", "mandible");
    rig.stroke("antenna", {{30, 6}, {36, 12}, {44, 18}}, 2.6f).paint(black, ow * 0.8f, 0.5f).parent("head")
        .wave("idle", "rotation", 6, 1, 0);
    rig.mirror("antennaR", "antenna", 'y', 0, 0.5f);
    EyeStyle e;
    e.fierce = 3;
    e.lid = orange;
    e.iris = "#5a0a06";
    eyePair(rig, "eye", {27, 7.5f}, 4.4f, e, ow * 0.55f, "head");
    wingPair(rig, "wing", {-16, 17}, {25, 8.5f}, -18, {4, 6}, 14, 4, 0, wing, "thorax");
    wingPair(rig, "hindwing", {-16, 9}, {15, 5}, -8, {2, 4}, 10, 4, 0.1f, wing, "thorax");
    return rig.build();
}

}  // namespace

// Sizes grow by a constant ratio: 56 at grade 1, about 67.5 at grade 2 and 300 at grade 10,
// roughly 1.2 times a step. Nothing is clamped, so the caller keeps the grade within 1 to 10.
float creatureSize(int grade) { return 56.0f * std::pow(300.0f / 56.0f, float(grade - 1) / 9.0f); }

// Grades are padded to two digits, as in R1_03. The generator uses the result as a file name, so
// changing the format moves the resources. Anything longer than seven characters would be cut.
std::string creatureName(int route, int grade) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "R%d_%02d", route, grade);
    return buf;
}

Json gardenCreature(int grade) {
    const float unit = creatureSize(grade) / 100;
    Rig rig(unit);
    // Grade 1 has unit 0.56 and a width of 2.89, which is 1.6 once scaled; grade 10 has unit 3 and
    // a width of 1.43, or 4.3 scaled. The creature grows 5.4 times, its outline 2.7 times.
    const float ow = outlineFor(unit);
    switch (grade) {
        case 1: return ant(rig, ow);
        case 2: return ladybird(rig, ow);
        case 3: return bee(rig, ow);
        case 4: return jewelBeetle(rig, ow);
        case 5: return grasshopper(rig, ow);
        case 6: return spider(rig, ow);
        case 7: return mantis(rig, ow);
        case 8: return stagBeetle(rig, ow);
        case 9: return scorpion(rig, ow);
        // Grade 10 lands here, and so does any number outside 1 to 9, without an error.
        default: return giantHornet(rig, ow);
    }
}

}  // namespace art
