#pragma once
// Pixel pictures: an RGBA float image with anti-aliased fills, deterministic noise, armatures drawn by the
// engine's renderer, and outlined text from SDL_ttf.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/art/rig.h"

struct SDL_Surface;

namespace art::px {

constexpr float kPi = 3.14159265f;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba rgb(uint32_t hex, float a = 1);
Rgba lerp(Rgba x, Rgba y, float t);
Rgba times(Rgba c, float f);
float smoothstep(float e0, float e1, float x);

class Image {
public:
    Image(int w, int h, Rgba clear = {}) : w_(w), h_(h), px_(size_t(w * h), clear) {}
    int w() const { return w_; }
    int h() const { return h_; }
    Rgba& at(int x, int y) { return px_[size_t(y * w_ + x)]; }
    const Rgba& at(int x, int y) const { return px_[size_t(y * w_ + x)]; }

    /// Source-over of `c` with coverage `cover`.
    void blend(int x, int y, Rgba c, float cover);
    /// Fills the region where `inside(x, y)` holds, anti-aliased with 4x4 samples per pixel.
    void shape(const std::function<bool(float, float)>& inside, Rgba c);
    /// Fills by a signed distance (negative inside), with a `ramp` pixel wide edge.
    void field(const std::function<float(float, float)>& dist, Rgba c, float ramp = 1);
    /// Like `field`, the colour chosen per pixel.
    void paint(const std::function<float(float, float)>& dist, const std::function<Rgba(float, float)>& colour,
               float ramp = 1);
    /// Source-over of `src` with its top-left corner at (x, y), faded by `alpha`.
    void over(const Image& src, int x, int y, float alpha = 1);
    /// Multiplies every pixel's alpha by `mask(x, y)`.
    void mask(const std::function<float(float, float)>& mask);
    /// The pixels of the rectangle (x, y, w, h).
    Image crop(int x, int y, int w, int h) const;
    /// A copy scaled to w x h (box filter down, bilinear up).
    Image resized(int w, int h) const;
    /// Every pixel recoloured by `f`, alpha kept.
    Image tinted(const std::function<Rgba(float x, float y, Rgba c)>& f) const;
    /// The smallest rectangle holding every pixel with alpha above 1/255: {x, y, w, h}; w = 0 when empty.
    std::array<int, 4> bounds() const;

    void save(const std::filesystem::path& file, bool alpha) const;
    static Image load(const std::filesystem::path& file);

    /// Draws the armature `j` (checked by the engine's parser) posed in `animation` at cycle fraction `t`, one
    /// pixel per world unit, its origin at pixel (cx, cy), mirrored when `flip`.
    void armature(const Json& j, const std::string& animation, float t, float cx, float cy, bool flip = false);

private:
    /// The 8-bit pixels `save` wrote as a palette picture (bytes: RGB or RGBA), or nullptr when it is
    /// small or has more than 256 colours.
    SDL_Surface* palettePicture(const std::vector<uint8_t>& bytes, int bpp) const;

    int w_, h_;
    std::vector<Rgba> px_;
};

float roundedBox(float x, float y, float cx, float cy, float hw, float hh, float r);
float segmentDistance(float px, float py, float ax, float ay, float bx, float by);

uint32_t hash(int x, int y, uint32_t seed);
float unit(uint32_t h);
float valueNoise(float x, float y, uint32_t seed);
float fbm(float x, float y, uint32_t seed, int octaves = 5);

class Random {
public:
    explicit Random(uint64_t seed) : s_(seed) {}
    uint64_t next();
    float uniform(float lo, float hi);

private:
    uint64_t s_;
};

// --- Text --------------------------------------------------------------------------------------

/// Font files the tool draws words with; a missing one is an error naming the file and its package.
extern const char* const kLatinFont;
extern const char* const kChineseFont;

struct TextStyle {
    std::string font = kLatinFont;
    int size = 48;
    Rgba top = rgb(0xffffff), bottom = rgb(0xffffff);  // fill, a vertical gradient over the glyphs
    Rgba outline = rgb(0x1b1f2a);
    float outlineWidth = 0;  // in pixels; 0 = size / 9
    float shadow = 0.5f;     // drop of the shadow below the outline, in outline widths; 0 = none
    bool bold = false;       // synthetic bold, for fonts without a bold face
};

/// One line of outlined text, trimmed to its ink.
Image text(const std::string& utf8, const TextStyle& style);
/// The largest size of `style` (at most style.size) whose trimmed text fits `maxW` x `maxH`.
Image fitted(const std::string& utf8, TextStyle style, int maxW, int maxH);

}  // namespace art::px
