/*
 * Builds an armature as JSON from chained calls and writes it to disk. Rig adds an entry per shape
 * and hands back a Part, whose setters change that entry through its index. Callers work in design
 * units, and lengths are scaled by the rig's unit and rounded as they are stored. Meanwhile the
 * rig tracks, still unscaled, how far the shapes reach and how much padding their edges need.
 * Calling build() last turns this into the picture size, and writeJson() lays out the result.
 */
#include "tools/art/rig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace art {

namespace {
// Channel 0, 1 or 2 of a "#rrggbb" string: for "#f4907a", i = 1 reads "90" and gives 144. Text
// that is not hexadecimal makes stoi throw.
int channelOf(const std::string& colour, int i) { return std::stoi(colour.substr(size_t(1 + 2 * i), 2), nullptr, 16); }
int clampByte(float v) { return std::clamp(int(std::lround(v)), 0, 255); }
}  // namespace

std::string hex(int r, int g, int b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", std::clamp(r, 0, 255), std::clamp(g, 0, 255),
                  std::clamp(b, 0, 255));
    return buf;
}

// Factors above 1 brighten until a channel stops at 255. An alpha suffix is dropped, so apply
// withAlpha last.
std::string shade(const std::string& colour, float f) {
    return hex(clampByte(float(channelOf(colour, 0)) * f), clampByte(float(channelOf(colour, 1)) * f),
               clampByte(float(channelOf(colour, 2)) * f));
}

std::string mix(const std::string& colour, const std::string& other, float t) {
    auto m = [&](int i) { return clampByte(float(channelOf(colour, i)) * (1 - t) + float(channelOf(other, i)) * t); };
    return hex(m(0), m(1), m(2));
}

// Replaces any alpha already there, since only the first seven characters are kept: "#b0102a" at
// 0.35 gives 89, so "#b0102a59".
std::string withAlpha(const std::string& colour, float alpha) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02x", clampByte(alpha * 255));
    return colour.substr(0, 7) + buf;
}

double round3(double v) {
    const double r = std::round(v * 1000) / 1000;
    return r == 0 ? 0.0 : r;  // no "-0"
}

// --- Part ----------------------------------------------------------------------------------

Json& Part::json() { return rig_->parts_[index_]; }

Part& Part::fill(const std::string& colour) {
    json()["fill"] = colour;
    return *this;
}

Part& Part::outline(const std::string& colour, float width) {
    json()["outline"] = colour;
    json()["outlineWidth"] = rig_->len(width);
    // Half the line lies outside the shape. The padding stays in design units because build()
    // scales it, and max keeps a wider soft edge set earlier.
    rig_->padding_[index_] = std::max(rig_->padding_[index_], width * 0.5f);
    return *this;
}

Part& Part::paint(const std::string& colour, float outlineWidth, float darkness) {
    fill(colour);
    if (outlineWidth > 0) outline(shade(colour, darkness), outlineWidth);
    return *this;
}

Part& Part::soft(float width) {
    json()["soft"] = rig_->len(width);
    rig_->padding_[index_] = std::max(rig_->padding_[index_], width * 0.5f);
    return *this;
}

Part& Part::pivot(Vec2 p) {
    json()["pivot"] = rig_->point(p);
    return *this;
}

Part& Part::parent(const std::string& name) {
    json()["parent"] = name;
    return *this;
}

Part& Part::closed() {
    json()["closed"] = true;
    return *this;
}

Part& Part::wave(const std::string& anim, const std::string& channel, float amplitude, float frequency,
                 float phase) {
    // Only offsets in x and y are lengths and scale with the rig; rotation, scale and alpha are
    // merely rounded. Repeated calls for one channel add up in the list.
    const bool length = channel == "x" || channel == "y";
    json()["anim"][anim][channel]["waves"].push_back(
        Json::array({length ? rig_->len(amplitude) : round3(amplitude), round3(frequency), round3(phase)}));
    return *this;
}

Part& Part::keys(const std::string& anim, const std::string& channel, std::vector<std::pair<float, float>> keys) {
    const bool length = channel == "x" || channel == "y";
    Json& out = json()["anim"][anim][channel]["keys"];
    // Unlike wave(), a second call replaces the earlier keys. Waves on the same channel are kept.
    out = Json::array();
    for (auto [t, v] : keys) out.push_back(Json::array({round3(t), length ? rig_->len(v) : round3(v)}));
    return *this;
}

// --- Rig -----------------------------------------------------------------------------------

double Rig::len(float v) const { return round3(double(v) * unit_); }

Json Rig::point(Vec2 p) const { return Json::array({len(p.x), len(p.y)}); }

void Rig::animation(const std::string& name, float seconds) { animations_[name] = {{"duration", round3(seconds)}}; }

// The extent is a half size about the origin, so a point at x = -46 reserves 46 on both sides.
void Rig::grow(Vec2 p, float pad) {
    extent_.x = std::max(extent_.x, std::fabs(p.x) + pad);
    extent_.y = std::max(extent_.y, std::fabs(p.y) + pad);
}

// Names must be unique because parents and mirrors refer to parts by name. `parts_` and `padding_`
// grow together, as a Part uses one index for both.
Part Rig::add(Json j) {
    for (const auto& p : parts_)
        if (p["name"] == j["name"]) throw std::logic_error("duplicate part " + j["name"].get<std::string>());
    parts_.push_back(std::move(j));
    padding_.push_back(0);
    return Part(*this, parts_.size() - 1);
}

Part Rig::ellipse(const std::string& name, Vec2 center, Vec2 radii, float rotation) {
    Json j{{"name", name}, {"shape", "ellipse"}, {"center", point(center)}, {"radii", point(radii)}};
    if (rotation != 0) j["rotation"] = round3(rotation);
    // The larger radius covers the ellipse at any rotation, at the price of some empty space.
    const float r = std::max(radii.x, radii.y);
    grow(center + Vec2{r, r}, 0);
    grow(center - Vec2{r, r}, 0);
    return add(std::move(j));
}

Part Rig::circle(const std::string& name, Vec2 center, float radius) {
    grow(center + Vec2{radius, radius}, 0);
    grow(center - Vec2{radius, radius}, 0);
    return add({{"name", name}, {"shape", "circle"}, {"center", point(center)}, {"radius", len(radius)}});
}

Part Rig::polygon(const std::string& name, const std::vector<Vec2>& points) {
    Json pts = Json::array();
    for (Vec2 p : points) {
        pts.push_back(point(p));
        grow(p, 0);
    }
    return add({{"name", name}, {"shape", "polygon"}, {"points", pts}});
}

Part Rig::stroke(const std::string& name, const std::vector<Vec2>& points, float width) {
    Json pts = Json::array();
    for (Vec2 p : points) {
        pts.push_back(point(p));
        grow(p, width * 0.5f);
    }
    return add({{"name", name}, {"shape", "stroke"}, {"points", pts}, {"width", len(width)}});
}

Part Rig::bone(const std::string& name, Vec2 pivot) {
    return add({{"name", name}, {"shape", "none"}, {"pivot", point(pivot)}});
}

// Axis 'y', position 0 and phase 0 are left out of the JSON as defaults.
Part Rig::mirror(const std::string& name, const std::string& of, char axis, float at, float phase) {
    Json m{{"of", of}};
    if (axis != 'y') m["axis"] = std::string(1, axis);
    if (at != 0) m["at"] = len(at);
    if (phase != 0) m["phase"] = round3(phase);
    // Reflections about the centre lines keep the symmetric extent; others are rare enough to ignore.
    return add({{"name", name}, {"mirror", m}});
}

Json Rig::build(Vec2 size) const {
    float pad = 0;
    for (float p : padding_) pad = std::max(pad, p);
    // A size that is not positive in either direction is worked out instead. An extent of {50, 30}
    // with padding 2 gives {104, 64} before scaling. Only the rest pose counts, not the reach of
    // the animation.
    if (size.x <= 0 || size.y <= 0) size = (extent_ + Vec2{pad, pad}) * 2;
    Json parts = Json::array();
    for (const auto& p : parts_) parts.push_back(p);
    return {{"size", point(size)}, {"animations", animations_}, {"parts", parts}};
}

// --- Output --------------------------------------------------------------------------------

namespace {
void emit(std::string& out, const Json& j, int indent) {
    const std::string flat = j.dump();
    // A value stays on one line if it fits in 108 columns with its indent, not counting its key.
    // Scalars and empty containers cannot be split.
    if (flat.size() + size_t(indent) <= 108 || !j.is_structured() || j.empty()) {
        out += flat;
        return;
    }
    const std::string pad(size_t(indent + 2), ' ');
    const bool object = j.is_object();
    out += object ? "{\n" : "[\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += pad;
        if (object) out += Json(it.key()).dump() + ": ";
        emit(out, *it, indent + 2);
        out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(size_t(indent), ' ') + (object ? "}" : "]");
}
}  // namespace

void writeJson(const std::filesystem::path& file, const Json& j) {
    std::filesystem::create_directories(file.parent_path());
    std::string out;
    emit(out, j, 0);
    out += "\n";
    // The text is complete before the file is opened, so an error while formatting leaves an
    // existing file untouched. Binary mode keeps line ends the same on each platform.
    std::ofstream f(file, std::ios::binary);
    if (!f) throw std::runtime_error(file.string() + ": cannot be written");
    f << out;
}

}  // namespace art
