/*
 * Reads jointed 2D figures from JSON and draws their animations from cached textures.
 * parseArmature checks the file and builds parts whose parents come before them, each with tracks
 * for its animations. ArmatureRenderer::draw picks a frame by animation, moment, scale step and
 * mirroring; on a miss the pose is computed, tessellated into one mesh, rasterised on the CPU and
 * uploaded. The draw clock, frame counter and byte count shared by draw, frame, evict and endFrame
 * decide what is baked and what is dropped. endFrame has to run once after each frame's draws,
 * since it resets the bake allowance and lets older textures go.
 */
#include "engine/render/armature.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <initializer_list>

#include "engine/core/asset_error.h"
#include "engine/render/draw_list.h"
#include "engine/resources/fields.h"
#include "engine/resources/picture.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// A name's position here is the track index parsePart writes, and ArmatureChannel values index the
// same tracks, so the two orders must agree.
constexpr const char* kChannelNames[kArmatureChannels] = {"x",      "y",      "rotation", "scale",
                                                          "scaleX", "scaleY", "alpha"};
// What a channel is when nothing animates it, in the order of kChannelNames: offsets and rotation
// 0, factors and alpha 1.
constexpr float kRestValues[kArmatureChannels] = {0, 0, 0, 1, 1, 1, 1};

// Each parse takes a fresh id, so an armature parsed again never meets the cached frames of its
// predecessor. The counter is atomic, so parses on several threads still get different ids.
std::atomic<uint64_t> nextArmatureId{1};
constexpr int kRebakesPerFrame = 4;  // a bake takes most of a millisecond on the CPU

// `v` within [lo, hi] as an int, clamped before the cast (a float beyond int range cannot be cast);
// NaN gives `lo`.
int clampedInt(float v, int lo, int hi) {
    // The negated comparison is what catches NaN, for which every ordered comparison is false.
    if (!(v > float(lo))) return lo;
    if (v >= float(hi)) return hi;
    return int(v);
}

// ---------------------------------------------------------------------------------------------
// Parsing

// Every number of an armature is a world length, an angle, a time or a factor; none needs to pass
// this, and the drawing code's sums and products stay far inside float and int range.
constexpr double kMaxArmatureValue = 10000;

// Fails naming the first number beyond ±kMaxArmatureValue; the path is built only then.
void checkMagnitudes(const nlohmann::json& j, const std::string& file, std::vector<std::string>& path) {
    if (j.is_number()) {
        // Negated so that NaN fails as well.
        if (!(std::fabs(j.get<double>()) <= kMaxArmatureValue)) {
            std::string message = file;
            message.append(": field '");
            for (const auto& p : path) message.append(p);
            message.append("': ").append(j.dump()).append(" is beyond ±10000");
            throw AssetError(message);
        }
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The root's keys take no dot, so the pieces "parts", "[2]" and ".width" join into
            // "parts[2].width".
            std::string step = path.empty() ? std::string() : std::string(1, '.');
            step.append(it.key());
            path.push_back(std::move(step));
            checkMagnitudes(*it, file, path);
            path.pop_back();
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            std::string step(1, '[');
            step.append(std::to_string(i)).append(1, ']');
            path.push_back(std::move(step));
            checkMagnitudes(j[i], file, path);
            path.pop_back();
        }
    }
}

// A misspelt field stops the load with its name, where ignoring it would leave a default in its
// place unnoticed.
void rejectUnknown(const Fields& f, std::initializer_list<std::string_view> allowed) {
    for (auto it = f.json().begin(); it != f.json().end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            f.fail(it.key(), "unknown field");
    }
}

// An optional array of fixed-size number tuples, e.g. "waves": [[4, 1, 0], [2, 3, 0.25]].
std::vector<std::vector<float>> tuples(const Fields& f, std::string_view key, size_t n,
                                       const std::string& what) {
    std::vector<std::vector<float>> out;
    const auto it = f.json().find(key);
    // A missing key and an empty array give the same empty result; a caller that requires the key
    // has to check for it first, as points does.
    if (it == f.json().end()) return out;
    if (!it->is_array()) f.fail(key, "expected an array of " + what);
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& e = (*it)[i];
        // ok ends the inner loop at the first bad element, and e is indexed only once it is known
        // to be an array of n entries.
        bool ok = e.is_array() && e.size() == n;
        for (size_t k = 0; ok && k < n; ++k) ok = e[k].is_number();
        if (!ok) f.fail(std::string(key) + "[" + std::to_string(i) + "]", "expected " + what);
        std::vector<float> row;
        for (size_t k = 0; k < n; ++k) row.push_back(e[k].get<float>());
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<Vec2> points(const Fields& f, std::string_view key, size_t minCount) {
    if (!f.has(key)) f.fail(key, "missing");
    std::vector<Vec2> out;
    for (const auto& p : tuples(f, key, 2, "an array of two numbers")) out.push_back({p[0], p[1]});
    if (out.size() < minCount) f.fail(key, "expected at least " + std::to_string(minCount) + " points");
    return out;
}

float positive(const Fields& f, std::string_view key) {
    const float v = f.number(key);
    // Zero, negative numbers, NaN and infinity all fail here.
    if (!(v > 0) || !std::isfinite(v)) f.fail(key, "expected a positive number");
    return v;
}

float nonNegative(const Fields& f, std::string_view key, float fallback) {
    const float v = f.number(key, fallback);
    if (!(v >= 0) || !std::isfinite(v)) f.fail(key, "expected a number of at least 0");
    return v;
}

ArmatureTrack parseTrack(const Fields& f) {
    rejectUnknown(f, {"waves", "keys"});
    ArmatureTrack t;
    for (const auto& w : tuples(f, "waves", 3, "an array of three numbers [amplitude, frequency, phase]"))
        t.waves.push_back({w[0], w[1], w[2]});
    const auto keys = tuples(f, "keys", 2, "an array of two numbers [t, value]");
    for (size_t i = 0; i < keys.size(); ++i) {
        const float time = keys[i][0];
        // Equal times are allowed and make a jump: with inner keys (0.5, 1) and (0.5, 2) the value
        // reaches 1 at t = 0.5 and goes on from 2 just after it.
        if (time < 0 || time > 1 || (i > 0 && time < keys[i - 1][0]))
            f.fail("keys[" + std::to_string(i) + "]", "key times must rise within 0..1");
        t.keys.push_back({time, keys[i][1]});
    }
    return t;
}

// Twice the signed area of the triangle a, b, c: its sign tells which side of the line a to b the
// point c is on, and zero means the three are in line.
float cross(Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// The shoelace sum, wrapping from the last point to the first. With y up, a counter-clockwise
// outline is positive; the unit square gives 1, or -1 when listed the other way round.
float signedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}

// Ear clipping; false when the outline crosses itself or has no area.
bool triangulate(const std::vector<Vec2>& p, std::vector<int>& out) {
    const float area = signedArea(p);
    if (std::fabs(area) < 1e-6f) return false;
    // Multiplying each turn by this sign lets outlines of either winding pass through the same
    // tests.
    const float sign = area > 0 ? 1.0f : -1.0f;
    // The tolerance grows with the outline's area, so the tests act alike on small and large
    // polygons.
    const float eps = 1e-7f * std::fabs(area);
    std::vector<int> ring(p.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = int(i);
    // Each round removes one corner or gives up, so the loop ends. A round may test every corner
    // against every other point, which is cubic at worst but happens just once, at parsing.
    while (ring.size() > 3) {
        bool clipped = false;
        const size_t n = ring.size();
        for (size_t i = 0; i < n && !clipped; ++i) {
            const int a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            const float turn = cross(p[a], p[b], p[c]) * sign;
            if (turn < -eps) continue;  // reflex corner
            if (turn <= eps) {          // straight or doubled-back corner adds nothing
                ring.erase(ring.begin() + long(i));
                clipped = true;
                break;
            }
            bool blocked = false;
            for (int q : ring) {
                // Points that coincide with an ear's corner are skipped too: an outline that
                // touches itself at a repeated point would otherwise block its own ears.
                if (q == a || q == b || q == c || p[q] == p[a] || p[q] == p[b] || p[q] == p[c]) continue;
                if (cross(p[a], p[b], p[q]) * sign >= 0 && cross(p[b], p[c], p[q]) * sign >= 0 &&
                    cross(p[c], p[a], p[q]) * sign >= 0) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            // These are indices into the outline and not positions, so closedShape can reuse them
            // for the posed and offset outline, which keeps the same point order.
            out.insert(out.end(), {a, b, c});
            ring.erase(ring.begin() + long(i));
            clipped = true;
        }
        // A full turn without an ear to clip means the outline crosses itself.
        if (!clipped) return false;
    }
    // The last three corners may be in line, in which case they add no triangle.
    if (std::fabs(cross(p[ring[0]], p[ring[1]], p[ring[2]])) > eps)
        out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return !out.empty();
}

// Used when a part names no pivot. It needs the shape's points already parsed; for a polygon it is
// the mean of the corners, which is not the centre of its area.
Vec2 defaultPivot(const ArmaturePart& part) {
    switch (part.shape) {
        case ArmatureShape::Ellipse:
            return part.center;
        case ArmatureShape::Stroke:
            return part.points.front();
        case ArmatureShape::Polygon: {
            Vec2 sum;
            for (Vec2 q : part.points) sum += q;
            return sum / float(part.points.size());
        }
        case ArmatureShape::None:
            break;
    }
    return {};
}

// Colours and widths; a mirrored copy keeps its original's unless it names its own.
void parseStyle(const Fields& f, ArmaturePart& part, bool inherited) {
    if (f.has("fill")) {
        part.hasFill = true;
        part.fill = f.color("fill", part.fill);
    }
    if (f.has("outline")) {
        part.outline = f.color("outline", part.outline);
        // An outline colour alone implies a width of 2. This is set before outlineWidth is read,
        // so a width in the file, even 0, still wins. A mirrored copy keeps its original's width
        // unless that was 0.
        if (!inherited || part.outlineWidth == 0) part.outlineWidth = 2;
    }
    part.outlineWidth = nonNegative(f, "outlineWidth", part.outlineWidth);
    if (!inherited && part.outlineWidth > 0 && !f.has("outline"))
        f.fail("outline", "missing (outlineWidth needs an outline colour)");
    part.soft = nonNegative(f, "soft", part.soft);
}

// Only parts already parsed are searched, so a reference always points to a lower index. That
// rules out cycles and lets posePartsAt finish in one pass.
int earlierPart(const Fields& f, std::string_view key, const std::vector<ArmaturePart>& parts) {
    const std::string name = f.string(key);
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == name) return int(i);
    f.fail(key, "no earlier part named '" + name + "'");
}

ArmaturePart mirrored(const Fields& f, const std::vector<ArmaturePart>& parts, std::string name) {
    const Fields m = f.object("mirror");
    rejectUnknown(m, {"of", "axis", "at", "phase"});
    // The whole part is copied, including its tracks, style and parent, and then reflected in
    // place.
    ArmaturePart part = parts[size_t(earlierPart(m, "of", parts))];
    const std::string axis = m.string("axis", "y");
    if (axis != "x" && axis != "y") m.fail("axis", "expected \"x\" or \"y\"");
    const bool flipY = axis == "y";
    const float at = m.number("at", 0);
    const float phase = m.number("phase", 0);
    // Axis "y" reflects across the horizontal line y = at: with at = 1, a point at y = 3 goes to 2
    // - 3 = -1. Axis "x" does the same to x.
    auto reflect = [&](Vec2 q) { return flipY ? Vec2{q.x, 2 * at - q.y} : Vec2{2 * at - q.x, q.y}; };
    part.name = std::move(name);
    part.center = reflect(part.center);
    part.pivot = reflect(part.pivot);
    part.rotation = -part.rotation;
    // The order of the points is unchanged, so the copied triangle indices still fit. The winding
    // reverses, which miterNormals and rasterize both allow for.
    for (Vec2& q : part.points) q = reflect(q);
    for (auto& anim : part.tracks) {
        for (int c = 0; c < kArmatureChannels; ++c) {
            auto& track = anim[size_t(c)];
            // Phase counts in cycles and moves the waves only: 0.5 puts a mirrored leg half a
            // cycle behind its original, while keys stay at their times.
            for (auto& w : track.waves) w.phase += phase;
            const auto ch = ArmatureChannel(c);
            // A reflection reverses turning and movement across the axis. Movement along the axis,
            // the scales and alpha keep their values.
            if (ch == ArmatureChannel::Rotation || ch == (flipY ? ArmatureChannel::Y : ArmatureChannel::X)) {
                for (auto& w : track.waves) w.amplitude = -w.amplitude;
                for (auto& k : track.keys) k.value = -k.value;
            }
        }
    }
    return part;
}

ArmaturePart parsePart(const Fields& f, const ArmatureData& data) {
    const std::string name = f.string("name");
    // Names must be unique because mirror and parent refer to parts by name.
    for (const auto& other : data.parts)
        if (other.name == name) f.fail("name", "another part is already named '" + name + "'");

    if (f.has("mirror")) {
        rejectUnknown(f, {"name", "mirror", "fill", "outline", "outlineWidth", "soft", "parent"});
        ArmaturePart part = mirrored(f, data.parts, name);
        parseStyle(f, part, true);
        // Without its own parent the copy hangs from the one its original has.
        if (f.has("parent")) part.parent = earlierPart(f, "parent", data.parts);
        return part;
    }

    ArmaturePart part;
    part.name = name;
    const std::string shape = f.string("shape");
    if (shape == "ellipse") {
        // Each shape lists its own fields, so one that belongs to another shape, such as "radius"
        // on an ellipse, is an error.
        rejectUnknown(f, {"name", "shape", "center", "radii", "rotation", "fill", "outline", "outlineWidth",
                          "soft", "pivot", "parent", "anim"});
        part.shape = ArmatureShape::Ellipse;
        part.center = f.vec2("center", {});
        part.radii = f.vec2("radii");
        if (!(part.radii.x > 0 && part.radii.y > 0)) f.fail("radii", "expected two positive numbers");
        part.rotation = f.number("rotation", 0);
    } else if (shape == "circle") {
        rejectUnknown(f, {"name", "shape", "center", "radius", "fill", "outline", "outlineWidth", "soft",
                          "pivot", "parent", "anim"});
        // A circle is stored as an ellipse with equal radii, so drawing has no separate case for
        // it.
        part.shape = ArmatureShape::Ellipse;
        part.center = f.vec2("center", {});
        const float r = positive(f, "radius");
        part.radii = {r, r};
    } else if (shape == "polygon") {
        rejectUnknown(f, {"name", "shape", "points", "fill", "outline", "outlineWidth", "soft", "pivot",
                          "parent", "anim"});
        part.shape = ArmatureShape::Polygon;
        part.points = points(f, "points", 3);
        // Triangulated once here: posing moves the points by an affine transform, which keeps the
        // triangles valid.
        if (!triangulate(part.points, part.triangles))
            f.fail("points", "expected a polygon that has an area and does not cross itself");
    } else if (shape == "stroke") {
        rejectUnknown(f, {"name", "shape", "points", "width", "closed", "fill", "outline", "outlineWidth",
                          "soft", "pivot", "parent", "anim"});
        part.shape = ArmatureShape::Stroke;
        part.points = points(f, "points", 2);
        part.width = positive(f, "width");
        part.closed = f.boolean("closed", false);
    } else if (shape == "none") {
        rejectUnknown(f, {"name", "shape", "pivot", "parent", "anim"});
    } else {
        f.fail("shape", "expected \"ellipse\", \"circle\", \"polygon\", \"stroke\" or \"none\"");
    }
    parseStyle(f, part, false);
    if (part.shape == ArmatureShape::Stroke && !part.hasFill) f.fail("fill", "missing (a stroke's colour)");
    // The default depends on the points or centre, so the pivot is read after the shape.
    part.pivot = f.vec2("pivot", defaultPivot(part));
    if (f.has("parent")) part.parent = earlierPart(f, "parent", data.parts);

    // One set of tracks for each animation, which is why the animations must be parsed before the
    // parts. Those the part does not name stay empty and give rest values.
    part.tracks.resize(data.animations.size());
    if (f.has("anim")) {
        const Fields anims = f.object("anim");
        for (auto it = anims.json().begin(); it != anims.json().end(); ++it) {
            const int a = data.findAnimation(it.key());
            if (a < 0) anims.fail(it.key(), "no animation of that name in 'animations'");
            const Fields channels = anims.object(it.key());
            for (auto ch = channels.json().begin(); ch != channels.json().end(); ++ch) {
                const auto* found = std::find(std::begin(kChannelNames), std::end(kChannelNames), ch.key());
                if (found == std::end(kChannelNames))
                    channels.fail(
                        ch.key(),
                        "unknown channel (expected x, y, rotation, scale, scaleX, scaleY or alpha)");
                // The name's position in kChannelNames is the track's index.
                part.tracks[size_t(a)][size_t(found - std::begin(kChannelNames))] =
                    parseTrack(channels.object(ch.key()));
            }
        }
    }
    return part;
}

// ---------------------------------------------------------------------------------------------
// Posing

struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
    Vec2 operator()(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The right-hand transform acts first, so parent * local takes a point through the part's own
    // pose and then the parent's.
    Affine operator*(const Affine& r) const {  // this after r
        return {a * r.a + c * r.b, b * r.a + d * r.b,        a * r.c + c * r.d,
                b * r.c + d * r.d, a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
    }
    // The square root of the area factor, which is the mean of an uneven stretch: 4 across and 1
    // up gives 2. The absolute value lets flipped transforms through.
    float scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

// Keys replace the rest value and waves are added on top. With keys (0, 0) and (0.5, 10) and the
// wave [2, 1, 0], t = 0.25 gives 5 from the keys plus 2 from the wave's peak, so 7.
float trackValue(const ArmatureTrack& track, float rest, float t) {
    float v = rest;
    const auto& k = track.keys;
    if (!k.empty()) {
        // Outside the keys the nearest one holds; the last key does not blend back into the first.
        if (t <= k.front().t) {
            v = k.front().value;
        } else if (t >= k.back().t) {
            v = k.back().value;
        } else {
            size_t i = 1;
            while (k[i].t < t) ++i;
            const float span = k[i].t - k[i - 1].t;
            const float f = span > 0 ? (t - k[i - 1].t) / span : 1;
            v = k[i - 1].value + (k[i].value - k[i - 1].value) * f;
        }
    }
    // Frequency counts cycles in one run of the animation, so a whole number makes the end meet
    // the start, and phase is a fraction of a cycle.
    for (const auto& w : track.waves) v += w.amplitude * std::sin(2 * kPi * (w.frequency * t + w.phase));
    return v;
}

// A part's points to armature space, its ancestors' transforms included, and its alpha multiplied
// by theirs.
struct Pose {
    Affine m;
    float alpha = 1;
};

// One pass is enough because a parent's index is lower than its children's, so its pose is ready
// when they need it.
std::vector<Pose> posePartsAt(const ArmatureData& data, int anim, float t) {
    std::vector<Pose> out(data.parts.size());
    for (size_t i = 0; i < data.parts.size(); ++i) {
        const ArmaturePart& p = data.parts[i];
        float v[kArmatureChannels];
        for (int c = 0; c < kArmatureChannels; ++c)
            v[c] = armatureChannelValue(p, anim, ArmatureChannel(c), t);
        const float rot = v[int(ArmatureChannel::Rotation)] * kPi / 180;
        const float sx = v[int(ArmatureChannel::ScaleX)] * v[int(ArmatureChannel::Scale)];
        const float sy = v[int(ArmatureChannel::ScaleY)] * v[int(ArmatureChannel::Scale)];
        const float cs = std::cos(rot), sn = std::sin(rot);
        // Scales first and then rotates, both about the origin; the translation below makes up for
        // that.
        Affine local{cs * sx, sn * sx, -sn * sy, cs * sy, 0, 0};
        // Where the pivot lands without a translation. Subtracting it keeps the pivot fixed under
        // rotation and scale, so the X and Y channels alone move it.
        const Vec2 lp = local(p.pivot);
        local.tx = p.pivot.x + v[int(ArmatureChannel::X)] - lp.x;
        local.ty = p.pivot.y + v[int(ArmatureChannel::Y)] - lp.y;
        // Waves and keys can carry alpha outside 0..1, so it is clamped before it multiplies down
        // to the children.
        const float alpha = clamp01(v[int(ArmatureChannel::Alpha)]);
        if (p.parent >= 0) {
            out[i] = {out[size_t(p.parent)].m * local, out[size_t(p.parent)].alpha * alpha};
        } else {
            out[i] = {local, alpha};
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Tessellation, in the pixels of the frame being baked (y down)

struct Row {
    float offset, alpha;
};

// The few rows of a band (at most five), held in place.
class Rows {
public:
    Rows(std::initializer_list<Row> rows) {
        for (const Row& r : rows) push(r);
    }
    void push(Row r) {
        // A row past the fifth is dropped silently. band gives four, and cap puts one centre row
        // before them, so five is enough.
        if (n_ < kMax) rows_[n_++] = r;
    }
    size_t size() const { return n_; }
    const Row& operator[](size_t i) const { return rows_[i]; }
    const Row* begin() const { return rows_; }
    const Row* end() const { return rows_ + n_; }

private:
    static constexpr size_t kMax = 5;
    Row rows_[kMax]{};
    size_t n_ = 0;
};

class Mesh {
public:
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // Scratch for one part's outline, path and normals and a cap's arc, reused from part to part.
    std::vector<Vec2> contour, path, normals, arc, dirs;

    // Adds a vertex and returns its index. The part's alpha multiplies the colour's own, and
    // channels are rounded to 8 bits: 0.5 becomes 128.
    int vertex(Vec2 p, Color c, float alpha) {
        const auto to8 = [](float v) { return Uint8(std::lround(clamp01(v) * 255)); };
        vertices.push_back({{p.x, p.y}, {to8(c.r), to8(c.g), to8(c.b), to8(c.a * alpha)}, {0, 0}});
        return int(vertices.size()) - 1;
    }
    void triangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }

    /// Bands between consecutive rows along a path offset on its normals.
    void strip(const std::vector<Vec2>& path, const std::vector<Vec2>& normals, bool closed, const Rows& rows,
               Color c, float alpha) {
        const int n = int(path.size()), r = int(rows.size());
        // Vertices go in point by point with r rows each, so row k of point i is at base + i * r +
        // k: with four rows, row 1 of point 2 is base + 9.
        const int base = int(vertices.size());
        for (int i = 0; i < n; ++i)
            for (const Row& row : rows)
                vertex(path[size_t(i)] + normals[size_t(i)] * row.offset, c, alpha * row.alpha);
        // A closed path has one more segment, from its last point back to the first.
        const int segments = closed ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const int j = (i + 1) % n;
            for (int k = 0; k + 1 < r; ++k) {
                // Bands that are transparent on both sides or have no width would cost triangles
                // and show nothing.
                if ((rows[size_t(k)].alpha <= 0 && rows[size_t(k) + 1].alpha <= 0) ||
                    rows[size_t(k)].offset == rows[size_t(k) + 1].offset)
                    continue;
                const int a = base + i * r + k, b = base + j * r + k;
                triangle(a, b, b + 1);
                triangle(a, b + 1, a + 1);
            }
        }
    }

    /// Concentric rows around `center` over the half turn starting at direction `from` (a round cap).
    void cap(Vec2 center, Vec2 from, const Rows& rows, Color c, float alpha, int steps) {
        // The arc has its own buffers because stroke still holds references to path and normals
        // while it calls this.
        arc.clear();
        dirs.clear();
        const float a0 = std::atan2(from.y, from.x);
        for (int i = 0; i <= steps; ++i) {
            const float a = a0 + kPi * float(i) / float(steps);
            // Every point of this path is the centre; the turning directions, passed as normals,
            // spread the rows into a half disc.
            arc.push_back(center);
            dirs.push_back({std::cos(a), std::sin(a)});
        }
        // The cap is solid from its centre out, so the band's negative offsets are left out. Rows
        // at -5.5, -4.5, 4.5 and 5.5 become 0, 4.5 and 5.5.
        Rows radial{{0, 1}};
        for (const Row& row : rows)
            if (row.offset > 0) radial.push(row);
        strip(arc, dirs, false, radial, c, alpha);
    }
};

// Outward (closed, positive area) or leftward normals, lengthened at corners so offset edges stay parallel.
void miterNormals(const std::vector<Vec2>& p, bool closed, std::vector<Vec2>& out) {
    const size_t n = p.size();
    // An outline listed the other way round has its normals flipped, so a positive offset always
    // goes outwards on a closed shape.
    const float orient = closed && signedArea(p) < 0 ? -1.0f : 1.0f;
    auto edgeNormal = [&](size_t i) {  // normal of edge i -> i+1
        const Vec2 e = p[(i + 1) % n] - p[i];
        const float len = std::sqrt(e.lengthSquared());
        // An edge without length has no direction and adds nothing to the sum at its corner.
        return len > 0 ? Vec2{e.y, -e.x} * (orient / len) : Vec2{};
    };
    out.assign(n, Vec2{});
    for (size_t i = 0; i < n; ++i) {
        Vec2 before, after;
        if (closed) {
            before = edgeNormal((i + n - 1) % n);
            after = edgeNormal(i);
        } else {
            // An open path's ends have one edge each, which serves as both neighbours.
            before = edgeNormal(i == 0 ? 0 : i - 1);
            after = edgeNormal(i + 1 < n ? i : i - 1);
        }
        Vec2 m = before + after;
        const float len = std::sqrt(m.lengthSquared());
        // The path doubles back here and the two normals cancel, so there is no direction between
        // them to use.
        if (len < 1e-4f) {
            out[i] = before;
            continue;
        }
        m = m / len;
        // Dividing by the cosine of half the turn keeps the offset edges at their distance: a
        // right angle gives 1 / 0.707 = 1.41. The floor of 0.4 stops a sharp corner's spike at 2.5
        // times the offset.
        const float cosHalf = m.x * after.x + m.y * after.y;
        out[i] = m / std::max(cosHalf, 0.4f);
    }
}

// Drops points within 0.001 pixel of the one before, and on a closed path also last points that
// meet the first, since such edges have no usable normal.
void withoutRepeats(const std::vector<Vec2>& p, bool closed, std::vector<Vec2>& out) {
    out.clear();
    for (Vec2 q : p)
        if (out.empty() || (q - out.back()).lengthSquared() > 1e-6f) out.push_back(q);
    while (closed && out.size() > 1 && (out.front() - out.back()).lengthSquared() <= 1e-6f) out.pop_back();
}

// Rows of a band whose edges sit at `inner` and `outer` (pixels from the path), each blurred over `blurIn`
// and `blurOut`. Thin bands fold into a single peak.
Rows band(float inner, float outer, float blurIn, float blurOut) {
    // The band is solid between a and b and each blur straddles its edge: edges at -5 and 5 with a
    // blur of 1 give rows at -5.5, -4.5, 4.5 and 5.5.
    float a = inner + blurIn * 0.5f, b = outer - blurOut * 0.5f;
    float peak = 1;
    if (a > b) {
        const float mid = (a + b) * 0.5f;
        // The ramps meet before reaching full strength, so the band gets fainter and not wider
        // than its blur. Edges at -0.25 and 0.25 with blurs of 1 give one peak of 0.5 at the
        // middle.
        peak = std::clamp((outer - inner) / std::max(0.5f * (blurIn + blurOut), 1e-3f), 0.0f, 1.0f);
        a = b = mid;
    }
    return {{inner - blurIn * 0.5f, 0}, {a, peak}, {b, peak}, {outer + blurOut * 0.5f, 0}};
}

constexpr float kEdge = 1.0f;  // anti-aliasing ramp in pixels

void closedShape(Mesh& mesh, const ArmaturePart& part, const std::vector<Vec2>& contour, Vec2 centerPx,
                 const std::vector<int>* triangles, float pxScale, float alpha, float inradius) {
    miterNormals(contour, true, mesh.normals);
    const std::vector<Vec2>& normals = mesh.normals;
    const float ow = part.outlineWidth * pxScale;
    // Softness never falls below one pixel, so a part without any still gets an anti-aliased edge.
    const float soft = std::max(part.soft * pxScale, kEdge);
    auto fillAt = [&](float offset) {
        // Moving the fill's edge inwards past the middle would turn it inside out, so it stops at
        // 95% of the inradius.
        offset = std::max(offset, -0.95f * inradius);
        const int base = int(mesh.vertices.size());
        for (size_t i = 0; i < contour.size(); ++i)
            mesh.vertex(contour[i] + normals[i] * offset, part.fill, alpha);
        // Polygons may be concave and use the triangles made at parsing. An ellipse is convex, so
        // a fan from its centre fills it.
        if (triangles) {
            for (size_t i = 0; i + 2 < triangles->size(); i += 3)
                mesh.triangle(base + (*triangles)[i], base + (*triangles)[i + 1], base + (*triangles)[i + 2]);
        } else {
            const int c = mesh.vertex(centerPx, part.fill, alpha);
            const int n = int(contour.size());
            for (int i = 0; i < n; ++i) mesh.triangle(c, base + i, base + (i + 1) % n);
        }
    };
    if (part.hasFill && ow > 0) {
        // The fill goes in first and ends where the outline becomes solid, so no gap shows between
        // them. With an outline 4 pixels wide the fill stops at -1.5, and the outline fades in
        // over it from -2.5 to -1.5.
        fillAt(std::min(-ow * 0.5f + kEdge * 0.5f, 0.0f));
        mesh.strip(contour, normals, true, band(-ow * 0.5f, ow * 0.5f, kEdge, soft), part.outline, alpha);
    } else if (part.hasFill) {
        // The fill is solid up to the start of the ramp, which runs from soft / 2 inside the
        // contour to soft / 2 outside. Both use the same offset, so they join without overlapping.
        const float inset = std::min(soft * 0.5f, 0.95f * inradius);
        fillAt(-inset);
        mesh.strip(contour, normals, true, {{-inset, 1}, {soft * 0.5f, 0}}, part.fill, alpha);
    } else if (ow > 0) {
        mesh.strip(contour, normals, true, band(-ow * 0.5f, ow * 0.5f, soft, soft), part.outline, alpha);
    }
}

void stroke(Mesh& mesh, const ArmaturePart& part, const std::vector<Vec2>& points, float pxScale,
            float alpha) {
    withoutRepeats(points, part.closed, mesh.path);
    const std::vector<Vec2>& path = mesh.path;
    // A path that has shrunk to a single point has no direction and draws nothing.
    if (path.size() < 2) return;
    miterNormals(path, part.closed, mesh.normals);
    const std::vector<Vec2>& normals = mesh.normals;
    const float w = part.width * pxScale;
    const float ow = part.outlineWidth * pxScale;
    const float soft = std::max(part.soft * pxScale, kEdge);
    // More pieces for wider caps: 20 pixels gives 12.
    const int steps = clampedInt(std::ceil(w * 0.6f), 3, 24);
    auto layer = [&](float halfWidth, float blur, Color c) {
        const auto rows = band(-halfWidth, halfWidth, blur, blur);
        mesh.strip(path, normals, part.closed, rows, c, alpha);
        if (part.closed) return;
        // A cap sweeps half a turn from its start direction; starting from the opposite normal at the first
        // point and from the normal itself at the last makes both halves bulge outwards, past the ends.
        const Vec2 n0 = normals.front(), n1 = normals.back();
        mesh.cap(path.front(), n0 * (-1 / std::sqrt(std::max(n0.lengthSquared(), 1e-6f))), rows, c, alpha,
                 steps);
        mesh.cap(path.back(), n1 * (1 / std::sqrt(std::max(n1.lengthSquared(), 1e-6f))), rows, c, alpha,
                 steps);
    };
    // The outline is a wider stroke laid under the fill, so it adds its full width on each side:
    // width 10 and outline 2 draw 14 across and then 10. closedShape centres its outline on the
    // contour instead.
    if (ow > 0) {
        layer(w * 0.5f + ow, soft, part.outline);
        layer(w * 0.5f, kEdge, part.fill);
    } else {
        layer(w * 0.5f, soft, part.fill);
    }
}

// Fills the mesh's triangles into `pixels` (w × h, rows of w, colour premultiplied by alpha, as
// blending onto transparent pixels leaves it), each blended over what is there. Colours are
// interpolated across a triangle; a pixel belongs to a triangle when its centre is inside, ties on
// an edge going to the triangle on its top or left side only, so triangles sharing an edge (the
// bands of a strip) cover each pixel once. Vertices keep 1/256 pixel; no allocation.
// a / b rounded down, for b > 0.
int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void rasterize(const Mesh& mesh, uint32_t* pixels, int w, int h) {
    constexpr int64_t kSub = 256;
    const auto& v = mesh.vertices;
    const auto& idx = mesh.indices;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const SDL_Vertex* p[3] = {&v[size_t(idx[t])], &v[size_t(idx[t + 1])], &v[size_t(idx[t + 2])]};
        if (p[0]->color.a == 0 && p[1]->color.a == 0 && p[2]->color.a == 0) continue;
        int64_t X[3], Y[3];
        for (int i = 0; i < 3; ++i) {
            // The clamp bounds the coordinates to about two million units, so the products below
            // stay well inside 64 bits.
            X[i] = int64_t(std::lround(std::clamp(p[i]->position.x, -4096.0f, 8192.0f) * float(kSub)));
            Y[i] = int64_t(std::lround(std::clamp(p[i]->position.y, -4096.0f, 8192.0f) * float(kSub)));
        }
        int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
        if (area == 0) continue;
        // Swapping two corners, with their colours, makes the area positive, so the edge tests
        // below serve either winding.
        if (area < 0) {
            std::swap(p[1], p[2]);
            std::swap(X[1], X[2]);
            std::swap(Y[1], Y[2]);
            area = -area;
        }
        // Edge i runs between the other two vertices; its function is area-weighted barycentric i.
        int64_t dx[3], dy[3], bias[3];
        for (int i = 0; i < 3; ++i) {
            const int a = (i + 1) % 3, b = (i + 2) % 3;
            dx[i] = X[b] - X[a];
            dy[i] = Y[b] - Y[a];
            const bool topLeft = dy[i] < 0 || (dy[i] == 0 && dx[i] > 0);
            // The functions are whole numbers, so taking 1 away turns "at least 0" into "above 0"
            // and leaves pixel centres exactly on the edge to the neighbouring triangle.
            bias[i] = topLeft ? 0 : -1;
        }
        const int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
        const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
        // A generous box, about a pixel too wide each way before it is cut to the image; the span
        // of each row is worked out exactly below.
        const int x0 = int(std::max<int64_t>(0, (minX - kSub / 2 + kSub - 1) / kSub - 1));
        const int x1 = int(std::min<int64_t>(w - 1, (maxX - kSub / 2) / kSub + 1));
        const int y0 = int(std::max<int64_t>(0, (minY - kSub / 2 + kSub - 1) / kSub - 1));
        const int y1 = int(std::min<int64_t>(h - 1, (maxY - kSub / 2) / kSub + 1));
        if (x0 > x1 || y0 > y1) continue;
        float c[3][4];
        for (int i = 0; i < 3; ++i) {
            c[i][0] = p[i]->color.r;
            c[i][1] = p[i]->color.g;
            c[i][2] = p[i]->color.b;
            c[i][3] = p[i]->color.a;
        }
        const float inv = 1.0f / float(area);
        // One colour at every corner (most triangles: only alpha ramps at the edges).
        const bool flat = p[0]->color.r == p[1]->color.r && p[0]->color.r == p[2]->color.r &&
                          p[0]->color.g == p[1]->color.g && p[0]->color.g == p[2]->color.g &&
                          p[0]->color.b == p[1]->color.b && p[0]->color.b == p[2]->color.b;
        const uint32_t flatR = p[0]->color.r, flatG = p[0]->color.g, flatB = p[0]->color.b;
        for (int y = y0; y <= y1; ++y) {
            // Pixels are tested at their centres, half a pixel in from their corners.
            const int64_t py = int64_t(y) * kSub + kSub / 2, px0 = int64_t(x0) * kSub + kSub / 2;
            // Each edge's function falls by dy * kSub a pixel to the right: the span where all three
            // are at least 0 (with the tie bias) comes straight from where each crosses.
            int64_t e[3];
            int lo = x0, hi = x1;
            for (int i = 0; i < 3 && lo <= hi; ++i) {
                const int a = (i + 1) % 3;
                e[i] = dx[i] * (py - Y[a]) - dy[i] * (px0 - X[a]);
                const int64_t v = e[i] + bias[i], step = dy[i] * kSub;
                if (step > 0) {
                    // The last pixel before the function drops below 0: 600 falling by 256 a pixel
                    // allows two more, since 600 - 512 = 88.
                    hi = int(std::min<int64_t>(hi, x0 + floorDiv(v, step)));
                } else if (step < 0) {
                    // The first pixel where the rising function reaches 0: -600 rising by 256
                    // needs three steps, since -600 + 768 = 168.
                    lo = int(std::max<int64_t>(lo, x0 - floorDiv(v, -step)));
                } else if (v < 0) {
                    // This edge is level and the whole row lies outside it, so the span is
                    // emptied.
                    hi = lo - 1;
                }
            }
            if (lo > hi) continue;
            // Moves the weights on to the span's first pixel. Two are enough, as the three add up
            // to one.
            for (int i = 0; i < 2; ++i) e[i] -= dy[i] * kSub * (lo - x0);
            uint32_t* row = pixels + size_t(y) * size_t(w);
            // Each channel is a plane over the triangle: its value at the span's start and its step.
            const float l0 = float(e[0]) * inv, l1 = float(e[1]) * inv;
            const float d0 = -float(dy[0] * kSub) * inv, d1 = -float(dy[1] * kSub) * inv;
            float v[4], dv[4];
            for (int k = 0; k < 4; ++k) {
                v[k] = c[2][k] + (c[0][k] - c[2][k]) * l0 + (c[1][k] - c[2][k]) * l1;
                dv[k] = (c[0][k] - c[2][k]) * d0 + (c[1][k] - c[2][k]) * d1;
            }
            for (int x = lo; x <= hi; ++x) {
                const uint32_t a8 = uint32_t(std::clamp(v[3], 0.0f, 255.0f) + 0.5f);
                uint32_t sr = flatR, sg = flatG, sb = flatB;
                if (!flat) {
                    sr = uint32_t(std::clamp(v[0], 0.0f, 255.0f) + 0.5f);
                    sg = uint32_t(std::clamp(v[1], 0.0f, 255.0f) + 0.5f);
                    sb = uint32_t(std::clamp(v[2], 0.0f, 255.0f) + 0.5f);
                }
                // Stepped before the skips below, so a transparent or opaque pixel does not leave
                // the colours behind.
                for (int k = 0; k < 4; ++k) v[k] += dv[k];
                if (a8 == 0) continue;
                if (a8 == 255) {
                    row[x] = 0xFF000000u | sr << 16 | sg << 8 | sb;
                    continue;
                }
                // Source over destination, where the stored colour is already multiplied by alpha
                // and so is scaled by keep alone. Red 200 at alpha 128 over an empty pixel stores
                // red 100 and alpha 128.
                const uint32_t d = row[x], keep = 255 - a8;
                const uint32_t r = (sr * a8 + ((d >> 16) & 0xff) * keep + 127) / 255;
                const uint32_t g = (sg * a8 + ((d >> 8) & 0xff) * keep + 127) / 255;
                const uint32_t b = (sb * a8 + (d & 0xff) * keep + 127) / 255;
                const uint32_t al = a8 + ((d >> 24) * keep + 127) / 255;
                row[x] = al << 24 | r << 16 | g << 8 | b;
            }
        }
    }
}

// Draws one pose into `pixels` (w × h, premultiplied, cleared to transparent).
void drawPose(uint32_t* pixels, int w, int h, const ArmatureData& data, int anim, float t,
              const Affine& toPx) {
    // All parts are posed, hidden ones too, because their children depend on them.
    const auto poses = posePartsAt(data, anim, t);
    // Kept between bakes (the main thread's), so a bake grows no buffers once the largest was made.
    static thread_local Mesh mesh;
    mesh.vertices.clear();
    mesh.indices.clear();
    for (size_t i = 0; i < data.parts.size(); ++i) {
        const ArmaturePart& part = data.parts[i];
        const float alpha = poses[i].alpha;
        // At this alpha a part would add about half an 8-bit step at most.
        if (part.shape == ArmatureShape::None || alpha <= 0.002f) continue;
        const Affine m = toPx * poses[i].m;
        // Widths and softness are turned into pixels by this mean scale, so an uneven stretch does
        // not make an outline thicker on one side.
        const float pxScale = m.scale();
        if (part.shape == ArmatureShape::Stroke) {
            std::vector<Vec2>& path = mesh.contour;
            path.clear();
            for (Vec2 q : part.points) path.push_back(m(q));
            stroke(mesh, part, path, pxScale, alpha);
        } else if (part.shape == ArmatureShape::Ellipse) {
            const float colLen = std::max(std::sqrt(m.a * m.a + m.b * m.b), std::sqrt(m.c * m.c + m.d * m.d));
            // The largest radius in pixels, from the longer of the transform's two axes, decides
            // how finely the curve is cut.
            const float rPx = std::max(part.radii.x, part.radii.y) * colLen;
            if (rPx < 0.05f) continue;
            // Half the angle at which a straight piece strays a quarter of a pixel from the curve.
            // For a radius of 50 it is acos(0.995), about 0.1, which gives 32 pieces.
            const float step = std::acos(std::clamp(1 - 0.25f / rPx, -1.0f, 1.0f));
            const int n = clampedInt(std::ceil(kPi / std::max(step, 1e-3f)), 10, 160);
            const float rot = part.rotation * kPi / 180, cr = std::cos(rot), sr = std::sin(rot);
            std::vector<Vec2>& contour = mesh.contour;
            contour.clear();
            for (int k = 0; k < n; ++k) {
                const float a = 2 * kPi * float(k) / float(n);
                const float x = part.radii.x * std::cos(a), y = part.radii.y * std::sin(a);
                // The ellipse's own rotation turns it about its centre, before the pose moves it.
                contour.push_back(m(part.center + Vec2{x * cr - y * sr, x * sr + y * cr}));
            }
            // Mean scale squared over the longer stretch is the shorter one when the axes are
            // square to each other: stretches of 4 and 1 give 2 * 2 / 4 = 1. Times the smaller
            // radius, that is the room there is for insets.
            const float inr = std::min(part.radii.x, part.radii.y) * pxScale *
                              std::min(1.0f, pxScale > 0 ? pxScale / std::max(colLen, 1e-6f) : 1.0f);
            closedShape(mesh, part, contour, m(part.center), nullptr, pxScale, alpha, inr);
        } else {
            std::vector<Vec2>& contour = mesh.contour;
            contour.clear();
            Vec2 centroid;
            for (Vec2 q : part.points) {
                contour.push_back(m(q));
                centroid += contour.back();
            }
            // For a polygon this point only serves to measure the inradius, since its fill uses
            // the parsed triangles.
            centroid = centroid / float(contour.size());
            float inr = 1e9f;
            for (size_t k = 0; k < contour.size(); ++k) {
                const Vec2 a = contour[k], b = contour[(k + 1) % contour.size()];
                const float len = std::sqrt((b - a).lengthSquared());
                // Cross product over edge length is the distance from the centroid to the edge's
                // line; the smallest one limits how far the fill may be drawn in.
                if (len > 0) inr = std::min(inr, std::fabs(cross(a, b, centroid)) / len);
            }
            closedShape(mesh, part, contour, centroid, &part.triangles, pxScale, alpha, inr);
        }
    }
    // The whole pose is one mesh in part order, so later parts blend over earlier ones.
    rasterize(mesh, pixels, w, h);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int ArmatureData::findAnimation(std::string_view name) const {
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == name) return int(i);
    return -1;
}

std::shared_ptr<const ArmatureData> parseArmature(const nlohmann::json& j, const std::string& file) {
    const Fields f(j, file);
    rejectUnknown(f, {"size", "animations", "parts"});
    std::vector<std::string> path;
    // Runs before any part is built, so the geometry code never sees an oversized number.
    checkMagnitudes(j, file, path);
    auto data = std::make_shared<ArmatureData>();
    data->id = nextArmatureId++;
    data->size = f.vec2("size");
    if (!(data->size.x > 0 && data->size.y > 0)) f.fail("size", "expected two positive numbers");

    const Fields anims = f.object("animations");
    for (auto it = anims.json().begin(); it != anims.json().end(); ++it) {
        const Fields a = anims.object(it.key());
        rejectUnknown(a, {"duration"});
        data->animations.push_back({it.key(), positive(a, "duration")});
    }
    if (data->animations.empty()) f.fail("animations", "expected at least one animation");

    // Parts are added one at a time, and each is parsed against those before it, which is what
    // limits parents and mirrors to earlier parts.
    for (const Fields& p : f.objects("parts", true)) data->parts.push_back(parsePart(p, *data));
    if (data->parts.empty()) f.fail("parts", "expected at least one part");
    return data;
}

// Gives -1 for an animation the armature does not have, which no real duration can be, as those
// are positive.
float armatureDuration(const ArmatureData& data, std::string_view animation) {
    const int a = data.findAnimation(animation);
    return a < 0 ? -1.0f : data.animations[size_t(a)].duration;
}

Vec2 armatureSize(const ArmatureData& data) { return data.size; }

// t is the position in the cycle from 0 to 1, not a time in seconds. An animation index without
// tracks gives the rest value.
float armatureChannelValue(const ArmaturePart& part, int anim, ArmatureChannel channel, float t) {
    const float rest = kRestValues[int(channel)];
    if (anim < 0 || size_t(anim) >= part.tracks.size()) return rest;
    return trackValue(part.tracks[size_t(anim)][size_t(channel)], rest, t);
}

// ---------------------------------------------------------------------------------------------

ArmatureRenderer::ArmatureRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Destroys the cached textures, so it has to happen while their SDL renderer still exists.
ArmatureRenderer::~ArmatureRenderer() { clearCache(); }

// Also for a caller that wants the memory back; no copy still waiting to be drawn may use one of
// these textures. Runs of held scales are kept in seen_.
void ArmatureRenderer::clearCache() {
    for (auto& [key, f] : cache_)
        if (f.texture) SDL_DestroyTexture(f.texture);
    cache_.clear();
    drawnAt_.clear();
    bytes_ = 0;
}

void ArmatureRenderer::evict() {
    std::vector<std::pair<uint64_t, uint64_t>> byAge;  // last use, key
    for (const auto& [key, f] : cache_) byAge.emplace_back(f.lastUse, key);
    std::sort(byAge.begin(), byAge.end());
    // The least recently used go first, down to three quarters of the budget, so the next bake
    // does not bring on another eviction at once. A frame whose draws need more than that stays
    // over it.
    for (const auto& [used, key] : byAge) {
        // Frames drawn this frame stay: their copies may still be waiting in the draw list.
        if (bytes_ <= budget_ / 4 * 3 || used > frameClock_) break;
        auto it = cache_.find(key);
        bytes_ -= size_t(it->second.w) * size_t(it->second.h) * 4;
        SDL_DestroyTexture(it->second.texture);
        cache_.erase(it);
    }
}

void ArmatureRenderer::endFrame() {
    ++frame_;
    // Draws raise clock_ first, so any later use is above this mark and evict can tell it belongs
    // to the new frame.
    frameClock_ = clock_;
    rebakes_ = 0;
    // The sweeps below go through whole tables, so they run on every 64th frame only.
    if (frame_ % 64 != 0) return;
    // Forgets scales that were not drawn in the frame just ended; held would start a new run for
    // them anyway.
    std::erase_if(seen_, [&](const auto& kv) { return kv.second.last + 1 < frame_; });
    // An armature not drawn for a while (a screen closed) gives its frames back; drawn again, it bakes
    // them anew.
    bool stale = false;
    for (const auto& [id, last] : drawnAt_) stale = stale || last + kKeepFrames < frame_;
    if (!stale) return;
    std::erase_if(cache_, [&](const auto& kv) {
        // The bits from 25 up of a frame's key are the armature's id, as frame lays them out.
        const auto it = drawnAt_.find(kv.first >> 25);
        if (it != drawnAt_.end() && it->second + kKeepFrames >= frame_) return false;
        bytes_ -= size_t(kv.second.w) * size_t(kv.second.h) * 4;
        SDL_DestroyTexture(kv.second.texture);
        return true;
    });
    // Follows the cache sweep, which still reads these entries to decide.
    std::erase_if(drawnAt_, [&](const auto& kv) { return kv.second + kKeepFrames < frame_; });
}

// Tells whether this armature was drawn at this scale step in the previous frame too. First drawn
// in frame 10, it stores 11 and answers false throughout frame 10; frame 11 answers true. A
// skipped frame starts the run again.
bool ArmatureRenderer::held(const ArmatureData& data, int step) {
    Seen& s = seen_[(data.id << 12) | uint64_t((step + 1024) & 0xfff)];
    if (s.last + 1 < frame_ || s.first == 0) s.first = frame_ + 1;  // a new run (frames count from 1 here)
    s.last = frame_;
    return s.first <= frame_;
}

ArmatureRenderer::Frame* ArmatureRenderer::frame(const ArmatureData& data, int anim, int index, int step,
                                                 bool mirrored, bool bake) {
    // From bit 0 up: mirroring, 11 bits of scale step, 5 of frame index, 8 of animation, then the
    // id. Adding 1024 keeps negative steps positive, so -3 is stored as 1021. endFrame shifts by
    // the same 25, and an index above 31 would wrap onto another frame's key.
    const uint64_t key = (data.id << 25) | (uint64_t(anim & 0xff) << 17) | (uint64_t(index & 0x1f) << 12) |
                         (uint64_t((step + 1024) & 0x7ff) << 1) | (mirrored ? 1u : 0u);
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUse = clock_;
        return &it->second;
    }
    // Without bake the call is just a lookup.
    if (!bake) return nullptr;

    // Bake: rasterise the pose on the CPU, so blending is the same on every backend and the caller's
    // render target and scale are left alone, then upload as a static texture.
    float scale = std::exp2(float(step) / kStepsPerOctave);
    // The image is a tenth larger than the armature's size, and 4 pixels are added to that, as
    // room for soft edges and movement.
    const float biggest = std::max(data.size.x, data.size.y) * 1.1f;
    // Neither side may pass 2048 pixels. Size 4 at scale 600 would need 2644, so the scale drops
    // to 2044 / 4.4, about 464; the frame records this and draw stretches it.
    if (biggest * scale + 4 > 2048) scale = (2048 - 4) / biggest;
    // Rounded up to an even number, so the armature's origin falls on a whole pixel at the middle.
    const int w = 2 * int(std::ceil((data.size.x * 1.1f * scale + 4) / 2));
    const int h = 2 * int(std::ceil((data.size.y * 1.1f * scale + 4) / 2));
    pixels_.assign(size_t(w) * size_t(h), 0);  // kept between bakes: no allocation once grown
    // Moves the origin to the image's middle and turns y over, as images count rows downwards.
    const Affine toPx{scale, 0, 0, -scale, float(w) / 2, float(h) / 2};
    drawPose(pixels_.data(), w, h, data, anim, float(index) / float(kFramesPerCycle), toPx);

    // Blending onto transparent pixels leaves colour multiplied by alpha; textures want it straight.
    for (int y = 0; y < h; ++y) {
        uint32_t* row = pixels_.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const Uint32 px = row[x];
            const Uint32 a = px >> 24;
            if (a == 0) {
                row[x] = 0;
            } else if (a < 255) {
                // Rounded division, capped because rounding can pass 255. A red of 100 at alpha
                // 128 comes back as 199.
                const auto un = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
                row[x] =
                    (a << 24) | (un((px >> 16) & 0xff) << 16) | (un((px >> 8) & 0xff) << 8) | un(px & 0xff);
            }
        }
        if (mirrored) std::reverse(row, row + w);
    }

    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    // Nothing has been cached yet, so a later draw tries the bake again.
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels_.data(), w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, software_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const PixelCover cover = pixelCover(pixels_.data(), w, h, w * 4);
    if (pixels_.capacity() > size_t(1) << 20) pixels_ = {};  // a big bake's buffer is not kept

    ++bakes_;
    Frame& f = cache_[key];
    // 255 is the alpha modulation a new SDL texture starts with; draw compares against it.
    f = Frame{texture, w, h, scale, clock_, 255, cover.x, cover.y, cover.w, cover.h};
    // Four bytes a pixel, the same sum that evict and endFrame take away again.
    bytes_ += size_t(w) * size_t(h) * 4;
    if (bytes_ > budget_) {
        evict();
        // Looked up again because evict erases entries. The new frame carries this draw's clock,
        // so evict leaves it alone.
        auto it = cache_.find(key);
        return it == cache_.end() ? nullptr : &it->second;
    }
    return &f;
}

void ArmatureRenderer::draw(const ArmatureData& data, std::string_view animation, float time, Vec2 centerPx,
                            float pxPerUnit, bool flipX, float alpha) {
    if (!renderer_ || !(alpha > 0) || !(pxPerUnit > 0) || !std::isfinite(pxPerUnit) || !std::isfinite(time))
        return;
    const int anim = data.findAnimation(animation);
    if (anim < 0) return;
    // Raised before any lookup, so every frame this draw touches counts as used since the last
    // endFrame.
    ++clock_;
    drawnAt_[data.id] = frame_;
    const float duration = data.animations[size_t(anim)].duration;
    // Any time wraps into the cycle, negative ones too: -0.5 with a duration of 2 gives -0.25 and
    // then 0.75.
    float u = std::fmod(time, duration) / duration;
    if (u < 0) u += 1;
    // Adding 1 to a tiny negative u can round to exactly 1, which the clamp brings back to the
    // last frame.
    const int index = std::clamp(int(u * kFramesPerCycle), 0, kFramesPerCycle - 1);
    const float octaves = std::clamp(std::log2(pxPerUnit), -15.0f, 10.0f);
    const int exact = int(std::lround(octaves * kStepsPerOctave));
    // The nearest quarter octave, counted in fine steps, so both kinds of frame share one
    // numbering. It is at most an eighth of an octave off, a stretch of about 9%.
    const int coarse = int(std::lround(octaves * 4)) * (kStepsPerOctave / 4);
    // The software renderer flips by rotating a temporary copy; a pre-mirrored frame is a plain blit.
    const bool mirrored = flipX && software_;
    const bool steady = held(data, exact);  // noted on every draw, so cached frames keep the run going
    Frame* f = frame(data, anim, index, exact, mirrored, false);
    if (!f && steady) {
        // A held scale bakes its own frame, but replacing stretched frames is spread over frames.
        Frame* stretched = exact == coarse ? nullptr : frame(data, anim, index, coarse, mirrored, false);
        // With no coarse frame to fall back on, a bake is needed anyway, so it is made at the
        // exact scale and is not counted against the allowance.
        if (!stretched || rebakes_ < kRebakesPerFrame) {
            f = frame(data, anim, index, exact, mirrored, true);
            if (stretched) ++rebakes_;
        } else {
            f = stretched;
        }
    }
    // A scale that is still changing uses the coarse frame, so a zoom does not bake a new image at
    // every small step.
    if (!f) f = frame(data, anim, index, coarse, mirrored, true);
    if (!f) return;

    // Within half a step of the frame's own scale the copy is 1:1, which is much cheaper than a stretch.
    float k = pxPerUnit / f->scale;
    // The tolerance matches the rounding of the exact step, so a frame baked for this scale is
    // normally copied without resampling.
    if (std::fabs(std::log2(k)) <= 0.5f / kStepsPerOctave + 1e-4f) k = 1;
    const float w = float(f->w) * k, h = float(f->h) * k;
    const SDL_FRect dst{centerPx.x - w / 2, centerPx.y - h / 2, w, h};
    const auto a8 = Uint8(std::lround(clamp01(alpha) * 255));
    // The last value is kept with the frame, so an unchanged alpha makes no SDL call.
    if (a8 != f->alphaMod) {
        SDL_SetTextureAlphaMod(f->texture, a8);
        f->alphaMod = a8;
    }
    if (list_ && software_ && trim_ && k == 1 && !(flipX && !mirrored)) {
        // A 1:1 copy lands where the software renderer truncates its position to (it has no
        // viewport offset or scale here); only what shows is copied there.
        if (f->bw <= 0) return;
        const SDL_Rect src{f->bx, f->by, f->bw, f->bh};
        // The cover's offset is added after truncating, so the trimmed part lands where it would
        // in a copy of the whole frame.
        const SDL_Rect to{int(dst.x) + f->bx, int(dst.y) + f->by, f->bw, f->bh};
        list_->copy(f->texture, &src, to);
    } else if (list_) {
        list_->copy(f->texture, dst, flipX && !mirrored);
    } else if (flipX && !mirrored) {
        // Without a draw list the copy goes straight to the renderer, flipped here unless the
        // frame was baked mirrored.
        SDL_RenderCopyExF(renderer_, f->texture, nullptr, &dst, 0, nullptr, SDL_FLIP_HORIZONTAL);
    } else {
        SDL_RenderCopyF(renderer_, f->texture, nullptr, &dst);
    }
}

}  // namespace engine
