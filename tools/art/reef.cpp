// Route 2: reef animals seen from the side, facing right. Designed 100 units across, scaled per grade.
#include <cmath>

#include "tools/art/art.h"
#include "tools/art/parts.h"

namespace art {

namespace {

// Outline width in design units, divided by `unit` because Part::outline multiplies it back in
// when it writes the part. The width that comes out is 1 + 1.1 * unit: at unit 0.5 this returns
// 3.1, written as 1.55, and at unit 2 it returns 1.6, written as 3.2. A small animal therefore
// keeps a line more than 1 wide. `unit` must not be zero.
float outlineFor(float unit) { return (1.0f + 1.1f * unit) / unit; }

// A fin hinged at `hinge` that beats on rotation.
Part fin(Rig& rig, const std::string& name, const std::vector<Vec2>& pts, const std::string& colour, float ow,
         Vec2 hinge, float swing, float freq, float phase = 0) {
    // A Part is a handle on an entry in the rig, so this copy and the one returned go on editing
    // the same part.
    auto p = rig.polygon(name, pts).paint(colour, ow, 0.45f).pivot(hinge);
    // A swing of 0 writes no wave at all, so `freq` and `phase` are then ignored and the fin stays
    // still unless the caller adds a wave of its own, as the swordfish's sail does.
    if (swing != 0) p.wave("idle", "rotation", swing, freq, phase);
    return p;
}

Json shrimp(Rig& rig, float ow) {
    const std::string pink = "#f4907a", light = "#ffd0bc", dark = "#b8503e";
    rig.animation("idle", 1.2f);
    // Each feeler turns about its first point, where it meets the head, and the 0.3 phase on the
    // second keeps the pair from swaying in unison.
    rig.stroke("feeler", {{34, 6}, {42, 18}, {28, 30}, {2, 35}, {-22, 32}}, 1.4f).fill(dark).pivot({34, 6})
        .wave("idle", "rotation", 5, 1, 0);
    rig.stroke("feeler2", {{34, 4}, {46, 10}, {40, 24}, {18, 28}}, 1.4f).fill(dark).pivot({34, 4})
        .wave("idle", "rotation", 6, 1, 0.3f);
    for (int i = 0; i < 4; ++i) {
        // Runs 16, 7.5, -1, -9.5 from head to tail. The phase steps by 0.12 along the same row, so
        // the paddling passes from one limb to the next instead of all four beating together.
        const float x = 16 - 8.5f * float(i);
        rig.stroke("swimmeret" + std::to_string(i + 1), {{x, -5}, {x - 2, -12}, {x - 5, -16}}, 2.2f)
            .paint(pink, ow * 0.6f, 0.5f).wave("idle", "rotation", 18, 2, -0.12f * float(i));
    }
    // The tail curls under, each plate hanging from the one before and flicking a moment later.
    const Vec2 seg[] = {{4, 2}, {-9, 0}, {-21, -5}, {-30, -13}};
    const float rad[] = {11, 9.5f, 8, 6.5f};
    std::string up;
    for (int i = 0; i < 4; ++i) {
        const std::string id = "seg" + std::to_string(i + 1);
        // The hinge sits towards the head end of the plate but still inside it: for the first
        // plate {4, 2} + {8.8, 3.3} = {12.8, 5.3}. Hinges of the later plates fall within the
        // plate before, so the overlap hides the joint when they turn.
        const Vec2 hinge = seg[i] + Vec2{rad[i] * 0.8f, rad[i] * 0.3f};
        auto p = rig.ellipse(id, seg[i], {rad[i], rad[i] * 0.92f}).paint(i % 2 ? light : pink, ow, 0.5f).pivot(hinge)
                     .wave("idle", "rotation", 4, 1, -0.1f * float(i));
        // The first plate has no parent and starts the chain. After the loop `up` holds "seg4",
        // which the fan below hangs from, so changing the number of plates moves the fan's parent
        // with it.
        if (!up.empty()) p.parent(up);
        up = id;
    }
    // The phase of -0.45 carries on from the -0.3 of the last plate, and the swing is double that
    // of a plate, so the flick ends in the fan.
    rig.polygon("fan", {{-32, -16}, {-46, -18}, {-49, -26}, {-42, -32}, {-33, -24}}).paint(pink, ow, 0.5f)
        .pivot({-32, -16}).parent(up).wave("idle", "rotation", 8, 1, -0.45f);
    // The shine, rostrum, stalk and eye name this part as their parent, so they follow its slight
    // swelling instead of sliding over it.
    rig.polygon("carapace", smooth({{10, 10}, {26, 12}, {36, 6}, {38, 0}, {32, -6}, {14, -8}, {8, 0}}, 4))
        .paint(pink, ow, 0.5f).pivot({12, 0}).wave("idle", "scaleY", 0.03f, 1);
    rig.ellipse("shine", {22, 7}, {8, 2.5f}, -6).fill(light).parent("carapace");
    rig.polygon("rostrum", {{34, 5}, {47, 9}, {37, 1}}).paint(pink, ow * 0.8f, 0.5f).parent("carapace");
    rig.stroke("stalk", {{29, 6}, {32, 11}}, 3).fill(dark).parent("carapace");
    EyeStyle e;
    e.look = 0.3f;
    eye(rig, "eye", {32, 12}, 4.4f, e, ow * 0.6f, "carapace");
    return rig.build();
}

Json clownfish(Rig& rig, float ow) {
    const std::string orange = "#f47a20", white = "#ffffff", black = "#241612";
    rig.animation("idle", 1.0f);
    rig.polygon("tail", smooth({{-30, 0}, {-42, 14}, {-50, 11}, {-47, 0}, {-50, -11}, {-42, -14}}, 3))
        .fill(orange).outline(black, ow).pivot({-30, 0}).wave("idle", "rotation", 12, 2);
    // The fin stretches from a pivot at its root. The root points, at y 12 to 16, lie inside the
    // body ellipse, so no gap opens between fin and body as it moves.
    rig.polygon("dorsal", smooth({{-24, 12}, {-16, 27}, {-2, 30}, {14, 25}, {22, 14}, {0, 16}}, 3))
        .fill(orange).outline(black, ow).pivot({0, 16}).wave("idle", "scaleY", 0.06f, 1);
    rig.polygon("anal", smooth({{-20, -12}, {-16, -24}, {-6, -25}, {2, -15}}, 3)).fill(orange).outline(black, ow)
        .pivot({-8, -14}).wave("idle", "rotation", 6, 2, 0.25f);
    // Centre and radii are shared by the body and the slices that make its bands. Change them here
    // only, or the white bands no longer match the body's curve.
    const Vec2 bc{2, 0}, br{36, 21};
    rig.ellipse("body", bc, br).fill(orange).outline(black, ow).wave("idle", "scaleY", 0.025f, 1);
    // Left and right x of each band, from head to tail. The body spans x -34 to 38, and the pairs
    // have to stay within that.
    const float bands[][2] = {{15, 22}, {-6, 2}, {-29, -23}};
    for (int i = 0; i < 3; ++i)
        rig.polygon("band" + std::to_string(i + 1), slice(bc, br, bands[i][0], bands[i][1], ow * 0.5f))
            .fill(white).outline(black, ow * 0.6f).parent("body");
    rig.ellipse("pectoral", {6, -7}, {8, 4.5f}, -30).fill(orange).outline(black, ow * 0.8f).pivot({1, -3})
        .wave("idle", "rotation", 22, 2);
    EyeStyle e;
    e.look = 0.4f;
    eye(rig, "eye", {26, 5}, 5.6f, e, ow * 0.7f, "body");
    rig.stroke("mouth", {{35, -5}, {38.5f, -3.5f}}, 1.8f).fill(black).parent("body");
    return rig.build();
}

Json jellyfish(Rig& rig, float ow) {
    const std::string bell = "#f49ad0", rim = "#c8508f", inner = "#ffd6ee", strand = "#e78ac6";
    rig.animation("idle", 2.0f);
    // The whole animal drifts on a slow bob, tilted forward as if swimming right.
    rig.bone("bob", {0, 0}).wave("idle", "y", 3, 1).keys("idle", "rotation", {{0, -10}});
    const float xs[] = {-27, -9, 9, 27};
    for (int i = 0; i < 4; ++i) {
        const float x = xs[i];
        // Each tentacle is the same curve shifted by x, and the phases 0, 0.2, 0.4, 0.6 keep the
        // four from swinging as one.
        whip(rig, "tentacle" + std::to_string(i + 1), {{x, 0}, {x + 4, -15}, {x - 2, -30}, {x + 3, -46}}, 2.8f, 1.4f,
             strand, ow * 0.5f, 12, 1, 0.2f * float(i), 0.14f, "bob");
    }
    whip(rig, "oral", {{-5, -2}, {-9, -16}, {-3, -30}}, 6, 3.5f, inner, ow * 0.6f, 8, 1, 0.1f, 0.15f, "bob");
    whip(rig, "oralB", {{5, -2}, {10, -15}, {5, -27}}, 6, 3.5f, inner, ow * 0.6f, 8, 1, 0.6f, 0.15f, "bob");
    // The outline is one closed loop: the upper half of an ellipse from right to left, then the
    // rim points appended below from left to right. Reversing either half would make the polygon
    // cross itself.
    std::vector<Vec2> dome = arc({0, 4}, {42, 34}, 0, 180, 24);
    for (int i = 0; i <= 10; ++i) {  // a scalloped rim
        const float x = -42 + 84 * float(i) / 10;
        // Even steps give y = 3 and odd steps y = -1, at x from -42 to 42 in steps of 8.4, which
        // makes the zigzag hem.
        dome.push_back({x, 4 - (i % 2 ? 5.0f : 1.0f)});
    }
    // Drops the last rim point, {42, 3}, which all but coincides with the arc's start at {42, 4}.
    // The polygon then closes from {33.6, -1} straight to that start.
    dome.pop_back();
    // The two waves have opposite signs and the same frequency and phase, so the bell narrows
    // while it grows taller, then widens as it flattens. The inner bell, shine, eyes and smile are
    // its children and take part in the pulse.
    rig.polygon("bell", dome).fill(withAlpha(bell, 0.9f)).outline(rim, ow).pivot({0, 0}).parent("bob")
        .wave("idle", "scaleX", -0.06f, 1).wave("idle", "scaleY", 0.07f, 1);
    rig.ellipse("inner", {0, 16}, {26, 14}).fill(withAlpha(inner, 0.7f)).parent("bell");
    rig.ellipse("shine", {-20, 26}, {9, 3.5f}, 30).fill(withAlpha("#ffffff", 0.6f)).parent("bell");
    EyeStyle e;
    e.lid = bell;
    e.look = 0.25f;
    eye(rig, "eye", {-8, 14}, 4.2f, e, ow * 0.6f, "bell");
    eye(rig, "eyeB", {9, 14}, 4.2f, e, ow * 0.6f, "bell");
    rig.stroke("smile", {{-4, 6}, {0.5f, 4}, {5, 6}}, 1.6f).fill(rim).parent("bell");
    return rig.build();
}

Json pufferfish(Rig& rig, float ow) {
    const std::string body = "#e9c24a", belly = "#fbf0c6", spot = "#9a6a2a", spike = "#c99a2e";
    rig.animation("idle", 1.6f);
    fin(rig, "tail", smooth({{-28, 0}, {-44, 13}, {-48, 0}, {-44, -13}}, 3), body, ow, {-28, 0}, 14, 2);
    fin(rig, "dorsal", {{-10, 26}, {-22, 36}, {-26, 24}}, body, ow, {-16, 24}, 10, 2, 0.3f);
    // It puffs up and down; the spikes ride on the same swell.
    rig.bone("puff", {0, 0}).wave("idle", "scale", 0.05f, 1);
    rig.polygon("spikes", star({0, 0}, 18, 39, 28, 90)).paint(spike, ow * 0.8f, 0.45f).parent("puff");
    rig.circle("body", {0, 0}, 31).paint(body, ow, 0.45f).parent("puff");
    rig.ellipse("belly", {2, -13}, {23, 12}).fill(belly).parent("body");
    const Vec2 spots[] = {{-14, 14}, {-4, 22}, {-20, 2}, {4, 14}};
    // The fourth spot is drawn smaller, 2.2 against 3 for the others.
    for (int i = 0; i < 4; ++i) rig.circle("spot" + std::to_string(i + 1), spots[i], i == 3 ? 2.2f : 3).fill(spot).parent("body");
    rig.ellipse("pectoral", {6, -5}, {8, 5}, -20).paint(body, ow * 0.8f, 0.45f).pivot({1, -2}).parent("body")
        .wave("idle", "rotation", 25, 3);
    EyeStyle e;
    e.fierce = 1;
    e.lid = body;
    e.look = 0.35f;
    eye(rig, "eye", {15, 9}, 7.5f, e, ow * 0.7f, "body");
    rig.ellipse("mouth", {30, -4}, {3.2f, 3.8f}).fill("#c0504a").outline(shade("#c0504a", 0.5f), ow * 0.6f)
        .parent("body").wave("idle", "scaleY", 0.15f, 2);
    return rig.build();
}

Json crab(Rig& rig, float ow) {
    const std::string red = "#e0482c", light = "#f6a07a", dark = "#8a2414";
    rig.animation("idle", 1.0f);
    // Three legs a side, scuttling; the front side's legs move half a step after the back side's.
    const std::vector<Vec2> legs[] = {{{-16, -4}, {-30, -6}, {-38, -22}},
                                      {{-12, -8}, {-24, -14}, {-28, -30}},
                                      {{-6, -10}, {-14, -22}, {-15, -34}}};
    // Only the left legs are drawn by hand, with phases 0, 0.25 and 0.5, so that neighbouring legs
    // are a quarter step apart.
    for (int i = 0; i < 3; ++i) {
        const std::string id = "leg" + std::to_string(i + 1);
        rig.stroke(id, legs[i], 4.4f).paint(red, ow, 0.45f).wave("idle", "rotation", 10, 2, 0.25f * float(i));
        // The mirror refers to the left leg by name and reuses its shape and wave, so an edit to
        // `legs` changes both sides. The line x = 0 is the design's centre, which keeps the extent
        // measured for the left leg valid for the right one.
        rig.mirror(id + "R", id, 'x', 0, 0.5f);
    }
    rig.stroke("armL", {{-20, 4}, {-30, 12}, {-33, 18}}, 5).paint(red, ow, 0.45f).wave("idle", "rotation", 6, 1, 0.5f);
    rig.polygon("clawL", smooth({{-30, 16}, {-38, 18}, {-42, 28}, {-34, 30}, {-32, 22}}, 3)).paint(red, ow, 0.45f)
        .parent("armL");
    rig.ellipse("body", {0, 2}, {28, 17}).paint(red, ow, 0.45f).wave("idle", "scaleY", 0.03f, 1);
    rig.ellipse("under", {0, -7}, {19, 6}).fill(light).parent("body");
    rig.circle("spot1", {-10, 10}, 2.6f).fill(light).parent("body");
    rig.circle("spot2", {12, 11}, 2).fill(light).parent("body");
    // The big claw, raised on the front side, pinching now and then.
    rig.stroke("armR", {{18, 4}, {30, 12}, {34, 20}}, 6).paint(red, ow, 0.45f).wave("idle", "rotation", 5, 1);
    rig.polygon("clawR", smooth({{29, 20}, {32, 36}, {44, 44}, {50, 36}, {44, 26}, {39, 18}}, 3))
        .paint(red, ow, 0.45f).parent("armR");
    // The pincer opens to -18 by 0.35 of the cycle, holds until 0.5 and shuts by 0.56, so it
    // closes about six times faster than it opens. It then rests at 0, the value of the first key,
    // so the loop has no jump. The pivot lies at the end nearest the claw.
    rig.polygon("pincer", {{40, 26}, {50, 24}, {50, 19}, {41, 21}}).paint(light, ow * 0.8f, 0.4f).pivot({40, 23})
        .parent("armR").keys("idle", "rotation", {{0, 0}, {0.35f, -18}, {0.5f, -18}, {0.56f, 0}});
    // The stalks have neither a wave nor the body as parent, so they stand still while the body
    // below them breathes.
    rig.stroke("stalk", {{-6, 16}, {-8, 27}}, 3).fill(dark);
    rig.stroke("stalkB", {{7, 16}, {9, 27}}, 3).fill(dark);
    EyeStyle e;
    e.fierce = 1;
    e.lid = red;
    e.look = 0.45f;
    eye(rig, "eye", {-8, 29}, 4.6f, e, ow * 0.6f, "");
    eye(rig, "eyeB", {9, 29}, 4.6f, e, ow * 0.6f, "");
    rig.stroke("mouth", {{-4, -2}, {0, -4}, {4, -2}}, 1.8f).fill(dark).parent("body");
    return rig.build();
}

Json octopus(Rig& rig, float ow) {
    const std::string purple = "#9a4cc0", light = "#d69af0";
    rig.animation("idle", 2.0f);
    // The four arms share widths, swing and frequency and differ in curve and phase. The phases 0,
    // 0.3, 0.55 and 0.8 are spread over the cycle, so at no moment do all arms reach the same
    // pose.
    limb(rig, "armA", {{-12, -6}, {-28, -20}, {-42, -26}, {-48, -18}}, 3, 11, 2.5f, purple, ow, 9, 1, 0, 0.12f);
    limb(rig, "armB", {{-4, -10}, {-10, -28}, {-4, -42}, {8, -44}}, 3, 11, 2.5f, purple, ow, 9, 1, 0.3f, 0.12f);
    // This arm and the next are 15% lighter to set them off from the first two: mixing "#9a4cc0"
    // with "#d69af0" at 0.15 gives "#a358c7".
    limb(rig, "armC", {{6, -10}, {16, -26}, {30, -34}, {42, -28}}, 3, 11, 2.5f, mix(purple, light, 0.15f), ow, 9, 1,
         0.55f, 0.12f);
    limb(rig, "armD", {{12, -6}, {28, -12}, {42, -8}, {48, 2}}, 3, 11, 2.5f, mix(purple, light, 0.15f), ow, 9, 1,
         0.8f, 0.12f);
    rig.stroke("siphon", {{-16, 0}, {-24, -2}}, 5).paint(purple, ow, 0.45f).wave("idle", "scale", 0.1f, 2);
    // Width and height change by the same 0.04 in opposite directions, so the mantle seems to keep
    // its volume. The pivot is low, near the arms, which leaves most of the movement to the top of
    // the head.
    rig.ellipse("mantle", {-6, 16}, {25, 24}, 20).paint(purple, ow, 0.45f).pivot({2, -4})
        .wave("idle", "scaleX", 0.04f, 1).wave("idle", "scaleY", -0.04f, 1);
    rig.circle("spot1", {-14, 24}, 3.4f).fill(light).parent("mantle");
    rig.circle("spot2", {-2, 30}, 2.6f).fill(light).parent("mantle");
    rig.circle("spot3", {-18, 12}, 2.2f).fill(light).parent("mantle");
    EyeStyle e;
    e.fierce = 2;
    e.lid = purple;
    e.look = 0.4f;
    eye(rig, "eye", {12, 5}, 6.5f, e, ow * 0.7f, "");
    return rig.build();
}

Json turtle(Rig& rig, float ow) {
    const std::string shell = "#5f7f34", plate = "#93aa52", skin = "#8cc06a", belly = "#d8c880";
    // The limbs on the far side are darker so that they read as further away: "#8cc06a" at 0.8
    // becomes "#709a55".
    const std::string farSkin = shade(skin, 0.8f);
    rig.animation("idle", 2.0f);
    // The phase is half a cycle from that of the near flipper below. The back flippers are set the
    // other way round, 0 for the far one and 0.5 for the near one, so diagonal limbs beat together
    // as in a walk.
    fin(rig, "farFlipper", smooth({{14, -6}, {28, -18}, {40, -28}, {34, -30}, {20, -22}, {10, -12}}, 3), farSkin, ow,
        {14, -6}, 16, 1, 0.5f);
    fin(rig, "farBack", {{-22, -6}, {-34, -16}, {-28, -19}, {-18, -12}}, farSkin, ow, {-22, -6}, 10, 1, 0);
    rig.polygon("tail", {{-32, -2}, {-42, -6}, {-32, -7}}).paint(skin, ow, 0.45f);
    rig.stroke("neck", {{24, 0}, {36, 3}}, 12).paint(skin, ow, 0.45f).wave("idle", "rotation", 3, 1);
    // The head is not a child of the neck. Its pivot at {30, 2} lies on the neck stroke instead,
    // so the two waves, slightly out of phase, keep them joined. Beak and eye follow the head.
    rig.ellipse("head", {42, 4}, {9, 7.5f}).paint(skin, ow, 0.45f).pivot({30, 2}).wave("idle", "rotation", 4, 1, 0.1f);
    rig.stroke("beak", {{46, -1}, {50, 0.5f}}, 1.8f).fill(shade(skin, 0.4f)).parent("head");
    EyeStyle e;
    e.fierce = 2;
    e.lid = skin;
    e.look = 0.4f;
    eye(rig, "eye", {44, 6}, 3.4f, e, ow * 0.5f, "head");
    rig.polygon("plastron", smooth({{-34, -2}, {34, -2}, {28, -10}, {-28, -10}}, 3)).paint(belly, ow, 0.5f);
    auto dome = arc({-2, -4}, {36, 27}, 0, 180, 24);
    // The polygon closes the arc with a straight edge at y = -4, and the pivot lies on that edge,
    // so breathing lifts the dome while its lower rim stays against the plastron.
    rig.polygon("shell", dome).paint(shell, ow, 0.45f).pivot({-2, -4}).wave("idle", "scaleY", 0.025f, 1);
    rig.polygon("plateA", smooth({{-12, 8}, {-4, 18}, {8, 18}, {14, 8}, {6, 0}, {-6, 0}}, 2)).paint(plate, ow * 0.7f, 0.5f)
        .parent("shell");
    rig.polygon("plateB", smooth({{-30, 2}, {-24, 12}, {-16, 10}, {-16, 0}}, 2)).paint(plate, ow * 0.7f, 0.5f)
        .parent("shell");
    rig.polygon("plateC", smooth({{18, 0}, {18, 10}, {26, 12}, {30, 2}}, 2)).paint(plate, ow * 0.7f, 0.5f).parent("shell");
    fin(rig, "backFlipper", {{-20, -8}, {-36, -18}, {-30, -22}, {-16, -14}}, skin, ow, {-20, -8}, 10, 1, 0.5f);
    fin(rig, "flipper", smooth({{18, -6}, {34, -16}, {46, -26}, {40, -30}, {26, -22}, {14, -12}}, 3), skin, ow,
        {18, -6}, 18, 1, 0);
    return rig.build();
}

Json swordfish(Rig& rig, float ow) {
    const std::string back = "#2e5c9a", belly = "#d6e2ee", finC = "#1f3f70";
    rig.animation("idle", 1.2f);
    fin(rig, "tail", {{-32, 0}, {-42, 16}, {-49, 22}, {-44, 6}, {-41, 0}, {-44, -6}, {-49, -22}, {-42, -16}}, finC, ow,
        {-32, 0}, 10, 1);
    // The swing of 0 stops fin() from adding a rotation, and the wave added here to the returned
    // part makes the sail rise and fall from its root instead.
    fin(rig, "sail", smooth({{4, 10}, {-2, 32}, {4, 33}, {16, 11}}, 3), finC, ow, {10, 10}, 0, 1)
        .wave("idle", "scaleY", 0.06f, 1);
    fin(rig, "dorsal2", {{-24, 5}, {-29, 11}, {-26, 5}}, finC, ow, {-25, 5}, 0, 1);
    fin(rig, "anal", {{-20, -5}, {-26, -12}, {-24, -5}}, finC, ow, {-21, -5}, 6, 1, 0.2f);
    rig.polygon("body", smooth({{30, 4}, {20, 11}, {0, 12}, {-20, 8}, {-32, 2}, {-34, 0}, {-32, -2}, {-20, -7},
                                {0, -11}, {20, -9}, {30, -3}},
                               3))
        .paint(back, ow, 0.45f).wave("idle", "scaleY", 0.03f, 1);
    // The lower edge runs about one unit inside the body's, for instance -10 against -11 at x = 0,
    // so the fill leaves the body's outline showing.
    rig.polygon("belly", smooth({{29, -1}, {20, -8}, {0, -10}, {-20, -6}, {-31, -1}, {-20, -1}, {0, 0}, {20, 0}}, 3))
        .fill(belly).parent("body");
    // The blade starts at x = 28, inside the body, whose tip is at 30, and turns about that hidden
    // end. A larger swing would show the joint.
    rig.polygon("sword", {{28, 3}, {50, 1.5f}, {50, 0.5f}, {28, -1.5f}}).paint("#4a5a6a", ow * 0.8f, 0.5f)
        .pivot({28, 1}).wave("idle", "rotation", 1.5f, 1);
    // Half brightness of the back colour: "#2e5c9a" becomes "#172e4d".
    rig.stroke("gill", {{15, -6}, {17, 0}, {15, 6}}, 1.6f).fill(shade(back, 0.5f)).parent("body");
    fin(rig, "pectoral", {{12, -5}, {2, -16}, {6, -16}, {18, -6}}, finC, ow, {14, -5}, 12, 1, 0.3f);
    EyeStyle e;
    e.fierce = 2;
    e.lid = back;
    e.look = 0.4f;
    eye(rig, "eye", {23, 3}, 3.6f, e, ow * 0.5f, "body");
    return rig.build();
}

Json shark(Rig& rig, float ow) {
    const std::string grey = "#6f8494", belly = "#e8eef2", dark = "#2c3a44", mouth = "#7a2030";
    rig.animation("idle", 1.6f);
    fin(rig, "farPectoral", {{8, -8}, {-4, -22}, {2, -22}, {14, -10}}, shade(grey, 0.7f), ow, {10, -8}, 8, 1, 0.5f);
    fin(rig, "tail", {{-30, 2}, {-40, 18}, {-48, 32}, {-45, 12}, {-42, 0}, {-47, -15}, {-39, -10}, {-30, -3}}, grey, ow,
        {-30, 0}, 9, 1);
    fin(rig, "dorsal", smooth({{-8, 12}, {0, 28}, {5, 34}, {9, 31}, {16, 12}}, 3), grey, ow, {4, 12}, 3, 1);
    fin(rig, "dorsal2", {{-22, 6}, {-27, 13}, {-24, 6}}, grey, ow, {-23, 6}, 0, 1);
    fin(rig, "anal", {{-18, -6}, {-24, -13}, {-22, -6}}, grey, ow, {-19, -6}, 6, 1, 0.3f);
    rig.polygon("mouthIn", {{44, -4}, {26, -5}, {34, -11}, {42, -9}}).fill(mouth).outline(shade(mouth, 0.5f), ow * 0.6f);
    // The lower jaw hangs open and snaps shut once a breath.
    rig.polygon("jaw", smooth({{26, -6}, {40, -8}, {43, -10}, {34, -14}, {22, -11}}, 2)).paint(belly, ow, 0.35f)
        .pivot({24, -8}).keys("idle", "rotation", {{0, -3}, {0.5f, -3}, {0.56f, 4}, {0.64f, -3}});
    // The lower teeth belong to the jaw and the upper ones further down to the body, so the two
    // rows close on each other in the bite. The last two points form the straight root edge under
    // the zigzag.
    rig.polygon("teethLow", {{28, -7.5f}, {30, -5}, {32, -7.8f}, {34, -5.2f}, {36, -8.2f}, {38, -5.6f}, {40, -8.4f}, {40, -10}, {28, -9.5f}})
        .fill("#ffffff").parent("jaw");
    rig.polygon("body", smooth({{46, 0}, {40, 8}, {24, 14}, {0, 14}, {-20, 9}, {-32, 3}, {-34, 0}, {-32, -3}, {-20, -7},
                                {0, -11}, {22, -10}, {30, -6}, {38, -4}},
                               3))
        .paint(grey, ow, 0.45f).wave("idle", "scaleY", 0.025f, 1);
    rig.polygon("belly", smooth({{30, -4}, {22, -9}, {0, -10}, {-20, -6}, {-30, -2}, {-16, -2}, {0, -3}, {20, -2}}, 3))
        .fill(belly).parent("body");
    rig.polygon("teeth", {{43, -3.8f}, {41.5f, -7}, {40, -4}, {38.5f, -7.2f}, {37, -4.2f}, {35.5f, -7.4f}, {34, -4.4f},
                          {32.5f, -7.2f}, {31, -4.6f}})
        .fill("#ffffff").parent("body");
    // The slits stand at x = 18, 14 and 10, all behind the eye at 31.
    for (int i = 0; i < 3; ++i) {
        const float x = 18 - 4 * float(i);
        rig.stroke("gill" + std::to_string(i + 1), {{x, -5}, {x + 1, 1}, {x, 6}}, 1.6f).fill(dark).parent("body");
    }
    rig.stroke("scar", {{-4, 8}, {2, 4}, {-2, 10}}, 1.4f).fill(withAlpha(belly, 0.8f)).parent("body");
    fin(rig, "pectoral", {{10, -8}, {-2, -26}, {4, -26}, {18, -10}}, grey, ow, {12, -8}, 10, 1);
    EyeStyle e;
    e.fierce = 3;
    e.lid = grey;
    e.iris = "#0a0a0a";
    e.look = 0.3f;
    eye(rig, "eye", {31, 4}, 3.4f, e, ow * 0.5f, "body");
    return rig.build();
}

Json giantSquid(Rig& rig, float ow) {
    const std::string red = "#c8324a", light = "#f08a8a", dark = "#6a1424";
    rig.animation("idle", 2.0f);
    // A deep red pulse around the top of the reef's food chain.
    rig.ellipse("menace", {0, 0}, {46, 34}).fill(withAlpha("#b0102a", 0.35f)).soft(14)
        .wave("idle", "alpha", 0.3f, 1).wave("idle", "scale", 0.04f, 1);
    // whip() returns a part name, and the club takes that part as its parent so that it swings
    // with the tentacle. The club's centre is placed just past the last point of the curve.
    const std::string a = whip(rig, "reachA", {{10, -3}, {24, -12}, {38, -8}, {46, -16}}, 4, 2.5f, light, ow * 0.7f, 10,
                               1, 0, 0.15f);
    rig.ellipse("clubA", {47, -18}, {4.5f, 3}, -30).paint(light, ow * 0.7f, 0.45f).parent(a);
    const std::string b = whip(rig, "reachB", {{10, 3}, {26, 12}, {40, 8}, {46, 18}}, 4, 2.5f, light, ow * 0.7f, 10, 1,
                               0.5f, 0.15f);
    rig.ellipse("clubB", {47, 20}, {4.5f, 3}, 30).paint(light, ow * 0.7f, 0.45f).parent(b);
    const float ends[] = {-15, -5, 5, 15};
    for (int i = 0; i < 4; ++i) {
        const float y = ends[i];
        // Each arm fans out from the head as a multiple of its end offset. For y = -15 the points
        // are {12, -6}, {23, -13.5}, {32, -13.75} and {40, -18}; the + 2 bends the third point
        // upwards on every arm, so the upper and lower arms are not exact mirror images.
        whip(rig, "arm" + std::to_string(i + 1), {{12, y * 0.4f}, {23, y * 0.9f}, {32, y * 1.05f + 2}, {40, y * 1.2f}},
             8, 3.5f, i % 2 ? red : mix(red, dark, 0.25f), ow, 9, 1, 0.25f * float(i), 0.14f);
    }
    rig.polygon("fin", {{-30, 6}, {-48, 20}, {-44, 2}}).paint(red, ow, 0.45f).pivot({-34, 4})
        .wave("idle", "rotation", 10, 1);
    // Reflects the upper fin to the lower side, half a cycle later, so the pair beats in
    // alternation.
    rig.mirror("finB", "fin", 'y', 0, 0.5f);
    rig.polygon("mantle", smooth({{-46, 0}, {-36, 11}, {-10, 19}, {6, 16}, {10, 0}, {6, -16}, {-10, -19}, {-36, -11}}, 3))
        .paint(red, ow, 0.45f).pivot({6, 0}).wave("idle", "scaleY", 0.05f, 1);
    const Vec2 spots[] = {{-28, 4}, {-16, 8}, {-20, -6}, {-6, -2}};
    for (int i = 0; i < 4; ++i) rig.circle("spot" + std::to_string(i + 1), spots[i], i % 2 ? 2.4f : 3.2f).fill(light).parent("mantle");
    rig.ellipse("head", {11, 0}, {9, 13}).paint(red, ow, 0.45f);
    EyeStyle e;
    e.fierce = 3;
    e.lid = red;
    e.white = "#ffe9a0";
    e.iris = "#120406";
    e.look = 0.35f;
    eye(rig, "eye", {11, 3}, 7, e, ow * 0.6f, "head");
    return rig.build();
}

}  // namespace

// Sets the scale once for the whole animal: the functions above work in a design 100 units wide,
// and the rig multiplies every length by `unit` on writing. For a creature size of 50, a point at
// x = 40 is written as 20. Angles, scale factors, phases and times stay as they are.
Json reefCreature(int grade) {
    const float unit = creatureSize(grade) / 100;
    Rig rig(unit);
    const float ow = outlineFor(unit);
    switch (grade) {
        case 1: return shrimp(rig, ow);
        case 2: return clownfish(rig, ow);
        case 3: return jellyfish(rig, ow);
        case 4: return pufferfish(rig, ow);
        case 5: return crab(rig, ow);
        case 6: return octopus(rig, ow);
        case 7: return turtle(rig, ow);
        case 8: return swordfish(rig, ow);
        case 9: return shark(rig, ow);
        // Takes grade 10 and also any number without a case of its own, so an unexpected grade
        // yields a squid and not an error.
        default: return giantSquid(rig, ow);
    }
}

}  // namespace art
