#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace art {

using engine::Vec2;
using Json = nlohmann::json;

/// "#RRGGBB" from 0..255 channels.
std::string hex(int r, int g, int b);
/// `colour` ("#RRGGBB") with its channels multiplied by `f` (below 1 darkens).
std::string shade(const std::string& colour, float f);
/// `colour` mixed towards `other` by `t`.
std::string mix(const std::string& colour, const std::string& other, float t);
/// `colour` with an alpha byte appended.
std::string withAlpha(const std::string& colour, float alpha);

class Rig;

/// One part being authored; every length is in design units and scaled by the rig's unit.
class Part {
public:
    Part(Rig& rig, size_t index) : rig_(&rig), index_(index) {}
    Part& fill(const std::string& colour);
    /// Outline colour and width.
    Part& outline(const std::string& colour, float width);
    /// Fill plus an outline in a darker shade of it.
    Part& paint(const std::string& colour, float outlineWidth, float darkness = 0.45f);
    Part& soft(float width);
    Part& pivot(Vec2 p);
    Part& parent(const std::string& name);
    Part& closed();
    /// Adds amplitude * sin(2 pi (frequency t + phase)) to `channel` of `anim` (x/y amplitudes are lengths).
    Part& wave(const std::string& anim, const std::string& channel, float amplitude, float frequency, float phase = 0);
    /// Linear keys [t, value] for `channel` of `anim`.
    Part& keys(const std::string& anim, const std::string& channel, std::vector<std::pair<float, float>> keys);
    Json& json();

private:
    Rig* rig_;
    size_t index_;
};

/// Builds one armature file.
class Rig {
public:
    /// `unit`: world units per design unit.
    explicit Rig(float unit = 1) : unit_(unit) {}
    float unit() const { return unit_; }
    double len(float v) const;

    void animation(const std::string& name, float seconds);
    Part ellipse(const std::string& name, Vec2 center, Vec2 radii, float rotation = 0);
    Part circle(const std::string& name, Vec2 center, float radius);
    Part polygon(const std::string& name, const std::vector<Vec2>& points);
    Part stroke(const std::string& name, const std::vector<Vec2>& points, float width);
    /// An invisible part other parts hang from.
    Part bone(const std::string& name, Vec2 pivot);
    /// A reflected copy of `of`; axis 'y' reflects across y = at, 'x' across x = at.
    Part mirror(const std::string& name, const std::string& of, char axis = 'y', float at = 0, float phase = 0);

    /// Bounds of the drawn geometry at rest, in design units, grown for outlines.
    Vec2 extent() const { return extent_; }
    /// The finished file; `size` in design units (default: twice the extent, so the origin stays centred).
    Json build(Vec2 size = {}) const;

private:
    friend class Part;
    Part add(Json j);
    void grow(Vec2 p, float pad);
    Json point(Vec2 p) const;

    float unit_;
    Json animations_ = Json::object();
    std::vector<Json> parts_;
    std::vector<float> padding_;  // outline + soft half widths, per part
    Vec2 extent_;
};

/// Rounds for stable, readable files.
double round3(double v);
/// Writes `j` with small arrays and objects kept on one line.
void writeJson(const std::filesystem::path& file, const Json& j);

}  // namespace art
