// Route 1: garden bugs seen from above, head to the right. Designed 100 units across, scaled per grade.
#include <cmath>
#include <functional>

#include "tools/art/art.h"
#include "tools/art/parts.h"

namespace art {

namespace {

// Outline width in design units, so outlines thicken slower than the creature grows.
float outlineFor(float unit) { return (1.0f + 1.1f * unit) / unit; }

Json ant(Rig& rig, float ow) {
    const std::string body = "#5e3a2c", shine = "#8f6552", leg = "#4a2d22";
    rig.animation("idle", 0.8f);
    legPair(rig, "leg1", {{6, 4}, {16, 15}, {27, 19}}, 3.2f, leg, ow, 14, 2, 0);
    legPair(rig, "leg2", {{2, 5}, {2, 17}, {-4, 26}}, 3.2f, leg, ow, 14, 2, 0.5f);
    legPair(rig, "leg3", {{-2, 4}, {-12, 15}, {-24, 21}}, 3.2f, leg, ow, 14, 2, 0);
    rig.stroke("antenna", {{30, 5}, {38, 14}, {49, 11}}, 2.6f).paint(leg, ow * 0.8f, 0.5f).pivot({30, 5})
        .wave("idle", "rotation", 9, 2, 0.1f);
    rig.mirror("antennaR", "antenna", 'y', 0, 0.35f);
    rig.ellipse("gaster", {-26, 0}, {21, 16}).paint(body, ow).pivot({-8, 0})
        .wave("idle", "scaleX", 0.035f, 1).wave("idle", "scaleY", -0.03f, 1);
    rig.ellipse("gasterShine", {-29, 5}, {10, 5}, -10).fill(shine).parent("gaster");
    rig.circle("waist", {-4, 0}, 4.5f).paint(body, ow);
    rig.ellipse("thorax", {5, 0}, {10, 7}).paint(body, ow);
    rig.circle("head", {25, 0}, 13).paint(body, ow).pivot({10, 0}).wave("idle", "rotation", 3, 1);
    rig.ellipse("headShine", {22, 6}, {5, 3}, -20).fill(shine).parent("head");
    rig.stroke("jaw", {{35, 4}, {40, 2.5f}, {40, 0.5f}}, 2.4f).paint(leg, ow * 0.7f, 0.5f).parent("head");
    rig.mirror("jawR", "jaw");
    EyeStyle e;
    e.fierce = 0;
    e.lid = body;
    eyePair(rig, "eye", {29, 6}, 4.8f, e, ow * 0.7f, "head");
    return rig.build();
}

}  // namespace

float creatureSize(int grade) { return 56.0f * std::pow(300.0f / 56.0f, float(grade - 1) / 9.0f); }

std::string creatureName(int route, int grade) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "R%d_%02d", route, grade);
    return buf;
}

Json gardenCreature(int grade) {
    const float unit = creatureSize(grade) / 100;
    Rig rig(unit);
    const float ow = outlineFor(unit);
    switch (grade) {
        default: return ant(rig, ow);
    }
}

}  // namespace art
