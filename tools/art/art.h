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

void writePictures(const std::filesystem::path& assets);
void writeTemplates(const std::filesystem::path& assets);

/// Contact sheet of every creature, prop and effect.
int renderSheet(const std::filesystem::path& out, const std::filesystem::path& assets);
/// Frames of one armature across a cycle.
int renderFrames(const std::filesystem::path& out, const std::filesystem::path& assets, const std::string& resource,
                 const std::string& animation, float pxPerUnit);

}  // namespace art
