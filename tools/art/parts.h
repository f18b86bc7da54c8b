#pragma once
// Shared building blocks for the creatures: eyes, legs, arcs.
#include <string>
#include <vector>

#include "tools/art/rig.h"

namespace art {

/// Points on the ellipse arc around `c` from angle `a0` to `a1` (degrees), inclusive.
std::vector<Vec2> arc(Vec2 c, Vec2 r, float a0, float a1, int steps);
/// A smooth closed outline through `pts` (Catmull-Rom), `per` points per span.
std::vector<Vec2> smooth(const std::vector<Vec2>& pts, int per, bool closed = true);
/// `pts` reflected across y = 0, reversed (so a half outline plus its mirror closes).
std::vector<Vec2> mirrorY(const std::vector<Vec2>& pts);
std::vector<Vec2> operator+(std::vector<Vec2> a, const std::vector<Vec2>& b);
std::vector<Vec2> moved(std::vector<Vec2> pts, Vec2 by);
std::vector<Vec2> scaled(std::vector<Vec2> pts, Vec2 by);
std::vector<Vec2> rotated(std::vector<Vec2> pts, float degrees, Vec2 about = {});

/// The part of the ellipse (`c`, `r`) between x0 and x1, pulled in by `inset` from its edge (a band across a
/// body, drawn over it).
std::vector<Vec2> slice(Vec2 c, Vec2 r, float x0, float x1, float inset, int steps = 6);
/// A star of `points` tips around `c`, alternating radii `outer` and `inner`, the first tip at `angle` degrees.
std::vector<Vec2> star(Vec2 c, int points, float outer, float inner, float angle = 90);

/// A closed outline around the polyline `path`, its width running from `w0` to `w1` along its length.
std::vector<Vec2> taper(const std::vector<Vec2>& path, float w0, float w1);
/// A tapered limb of `segments` parts along `path` (split evenly), each hanging from the previous and
/// waving on rotation, so the whole limb curls with a travelling wave.
void limb(Rig& rig, const std::string& name, const std::vector<Vec2>& path, int segments, float w0, float w1,
          const std::string& colour, float ow, float swing, float freq, float phase, float lag,
          const std::string& parent = {});

/// A jointed limb of strokes, one per span of `path`, each hanging from the previous and waving on rotation
/// (`lag` cycles later per joint, so it curls); widths run from `w0` to `w1`. Returns the last joint's name.
std::string whip(Rig& rig, const std::string& name, const std::vector<Vec2>& path, float w0, float w1,
                 const std::string& colour, float ow, float swing, float freq, float phase, float lag,
                 const std::string& parent = {});

/// How a face reads: 0 cute, 1 calm, 2 determined (heavy lid), 3 angry (slanted brow).
struct EyeStyle {
    int fierce = 0;
    std::string lid = "#000000";    // eyelid colour (the head's)
    std::string iris = "#2b1d16";   // pupil colour
    std::string white = "#ffffff";
    float look = 0.35f;             // pupil offset towards the front, in eye radii
    float lookUp = 0;               // pupil offset upwards, in eye radii
};

/// One eye at `c` of radius `r`; its lid and brow sit on the +y side (the top in a side view, the outer
/// side of the upper eye seen from above).
void eye(Rig& rig, const std::string& name, Vec2 c, float r, const EyeStyle& s, float ow,
         const std::string& parent);
/// A pair of eyes seen from above: the one at `c` (y > 0) and its mirror.
void eyePair(Rig& rig, const std::string& name, Vec2 c, float r, const EyeStyle& s, float ow,
             const std::string& parent);

/// A leg seen from above: a stroke from `pts[0]` (the hip) outwards, mirrored to the other side; walks on
/// rotation waves, the mirror half a step out of phase.
void legPair(Rig& rig, const std::string& name, const std::vector<Vec2>& pts, float width, const std::string& colour,
             float ow, float swing, float freq, float phase, const std::string& parent = {});

}  // namespace art
