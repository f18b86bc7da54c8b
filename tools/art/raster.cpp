/*
 * Paints pictures in memory as floating-point colours with straight alpha, and reads and writes
 * them as image files. Shapes come in as functions of position; they are turned into a coverage
 * per pixel, which blend() mixes into the picture. Loaded files, rendered text and armatures
 * arrive as SDL surfaces and are converted to the same form by fromSurface(), so they can be
 * layered, tinted, masked and resized alike. Noise and random numbers follow from their seeds
 * alone, so the same calls give the same picture. Colours are rounded to 8 bits in save(), and
 * failures to read, draw or write are thrown.
 */
#include "tools/art/raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/render/armature.h"

namespace art::px {

// The number is read as 0xRRGGBB: 0xff8000 gives red 1, green 128 / 255 or about 0.5, and blue 0.
Rgba rgb(uint32_t hex, float a) {
    return {float((hex >> 16) & 0xff) / 255, float((hex >> 8) & 0xff) / 255, float(hex & 0xff) / 255, a};
}
// t is not clamped, so values outside 0 to 1 go past the two colours. Callers that cannot be sure
// of the range clamp first, as text() does.
Rgba lerp(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// A factor above 1 may push channels past 1. They are kept as they are here and cut off when
// saved.
Rgba times(Rgba c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
float smoothstep(float e0, float e1, float x) {
    // The edges must differ, since their distance is the divisor. Given in falling order they
    // yield a falling curve: with e0 = 6 and e1 = 2, x = 3 gives t = 0.75.
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// --- Image -------------------------------------------------------------------------------------

void Image::blend(int x, int y, Rgba c, float cover) {
    // Source-over mixing for straight alpha. The position is not clipped here; the loops that call
    // this stay within the picture.
    const float a = c.a * cover;
    if (a <= 0) return;
    Rgba& d = at(x, y);
    // Half-covering paint on a half-transparent pixel gives 0.5 + 0.5 * 0.5 = 0.75. The new colour
    // then weighs 0.5 / 0.75, two thirds, and the old one a third.
    const float out = a + d.a * (1 - a);
    if (out <= 0) return;
    d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
}

// Smooths edges by counting: each pixel is tested at 16 points in a 4 by 4 grid, and 4 hits give a
// cover of 0.25. This suits shapes with a plain yes or no test; field() needs one call per pixel
// but a true distance.
void Image::shape(const std::function<bool(float, float)>& inside, Rgba c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            int n = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    n += inside(float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4);
            if (n) blend(x, y, c, float(n) / 16);
        }
}

// dist is negative inside the shape and positive outside. The cover falls from 1 to 0 across a
// band of width ramp centred on the edge: with a ramp of 2, a distance of -0.5 gives 0.75 and the
// edge itself 0.5. The ramp must be above zero; a wide one gives a soft glow or shadow.
void Image::field(const std::function<float(float, float)>& dist, Rgba c, float ramp) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float d = dist(float(x) + 0.5f, float(y) + 0.5f);
            const float cover = std::clamp(0.5f - d / ramp, 0.0f, 1.0f);
            if (cover > 0) blend(x, y, c, cover);
        }
}

// Works like field(), but asks for a colour at each pixel. colour is called just where the shape
// has some cover, so it need not make sense elsewhere.
void Image::paint(const std::function<float(float, float)>& dist, const std::function<Rgba(float, float)>& colour,
                  float ramp) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            const float cover = std::clamp(0.5f - dist(fx, fy) / ramp, 0.0f, 1.0f);
            if (cover > 0) blend(x, y, colour(fx, fy), cover);
        }
}

void Image::over(const Image& src, int x0, int y0, float alpha) {
    // Both loops are clipped to the overlap, so src may hang over any side. With x0 = -5 the first
    // column read is column 5 of src, which lands on column 0.
    for (int y = std::max(0, -y0); y < src.h() && y + y0 < h_; ++y)
        for (int x = std::max(0, -x0); x < src.w() && x + x0 < w_; ++x) blend(x + x0, y + y0, src.at(x, y), alpha);
}

// Scales alpha and leaves colour alone. As the factor is clamped to 0 to 1, a mask can take cover
// away but never add it.
void Image::mask(const std::function<float(float, float)>& m) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) at(x, y).a *= std::clamp(m(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
}

// The rectangle may reach past the picture; the clamped coordinates then repeat the nearest edge
// pixel instead of giving transparent ones.
Image Image::crop(int x0, int y0, int w, int h) const {
    Image out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x + x0, 0, w_ - 1), sy = std::clamp(y + y0, 0, h_ - 1);
            out.at(x, y) = at(sx, sy);
        }
    return out;
}

Image Image::resized(int w, int h) const {
    Image out(w, h);
    const float kx = float(w_) / float(w), ky = float(h_) / float(h);
    // Samples per side of a target pixel, from the stronger of the two shrink factors. Going from
    // 300 to 100 pixels takes 3 by 3 samples, so no source pixel is skipped; enlarging takes one.
    // The cap of 8 limits the cost of very strong shrinking.
    const int n = std::clamp(int(std::ceil(std::max(kx, ky))), 1, 8);
    auto sample = [&](float fx, float fy) {  // bilinear, premultiplied
        // Pixel centres lie at half coordinates, so 0.5 is taken off before splitting into a pixel
        // index and a fraction. The clamp makes the border pixels extend outwards.
        fx = std::clamp(fx - 0.5f, 0.0f, float(w_ - 1));
        fy = std::clamp(fy - 0.5f, 0.0f, float(h_ - 1));
        const int x0 = int(fx), y0 = int(fy), x1 = std::min(x0 + 1, w_ - 1), y1 = std::min(y0 + 1, h_ - 1);
        const float tx = fx - float(x0), ty = fy - float(y0);
        Rgba s{};
        const std::pair<int, int> corners[] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        const float weights[] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
        for (int i = 0; i < 4; ++i) {
            const Rgba& c = at(corners[i].first, corners[i].second);
            // Colour is weighted by alpha, so the hidden colour of transparent pixels does not
            // bleed into the edges as a dark or tinted rim.
            s.r += c.r * c.a * weights[i];
            s.g += c.g * c.a * weights[i];
            s.b += c.b * c.a * weights[i];
            s.a += c.a * weights[i];
        }
        return s;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba sum{};
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const Rgba s = sample((float(x) + (float(sx) + 0.5f) / float(n)) * kx,
                                          (float(y) + (float(sy) + 0.5f) / float(n)) * ky);
                    sum.r += s.r;
                    sum.g += s.g;
                    sum.b += s.b;
                    sum.a += s.a;
                }
            const float k = 1.0f / float(n * n);
            Rgba& o = out.at(x, y);
            o.a = sum.a * k;
            // Turns the averaged colour back into straight alpha; the test avoids dividing by zero
            // where nothing covers the pixel.
            if (o.a > 0) o = {sum.r * k / o.a, sum.g * k / o.a, sum.b * k / o.a, o.a};
        }
    return out;
}

// f picks a new colour from the position and the old pixel. Whatever alpha it returns is replaced
// by the pixel's own, so the outline of the picture cannot change.
Image Image::tinted(const std::function<Rgba(float, float, Rgba)>& f) const {
    Image out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            Rgba c = f(float(x) + 0.5f, float(y) + 0.5f, at(x, y));
            c.a = at(x, y).a;
            out.at(x, y) = c;
        }
    return out;
}

// Gives x, y, width and height of the visible part. Pixels with an alpha of 1/255 or less count as
// empty, and a picture with nothing visible gives four zeros.
std::array<int, 4> Image::bounds() const {
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (at(x, y).a > 1.0f / 255) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A large picture of at most 256 colours is stored with a palette: the same pixels once decoded,
// and a quarter of the bytes to inflate (the end screen's board decoded in 16 ms, now 9). Translucent
// colours come first, so the transparency table is short; each group in ascending ARGB order.
SDL_Surface* Image::palettePicture(const std::vector<uint8_t>& bytes, int bpp) const {
    constexpr int kMinPixels = 40000;
    // A null result is not an error here: it tells save() to write the picture in full colour.
    if (w_ * h_ < kMinPixels) return nullptr;
    std::map<uint32_t, int> index;
    for (size_t i = 0; i < bytes.size(); i += size_t(bpp)) {
        const uint32_t a = bpp == 4 ? bytes[i + 3] : 255;
        index.emplace(a << 24 | uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2], 0);
        // A palette index is one byte, so the 257th colour ends the attempt without reading the
        // rest.
        if (index.size() > 256) return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 8, SDL_PIXELFORMAT_INDEX8);
    if (!s) return nullptr;
    std::vector<SDL_Color> colours;
    // The map is sorted by its key, which has alpha in the top byte. Two passes over it give both
    // groups in ascending order, and the number given to each colour is its place in the palette.
    for (const bool translucent : {true, false})
        for (auto& [c, i] : index)
            if (((c >> 24) != 255) == translucent) {
                i = int(colours.size());
                colours.push_back(SDL_Color{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)});
            }
    SDL_SetPaletteColors(s->format->palette, colours.data(), 0, int(colours.size()));
    // The new surface has room for 256 entries; the count is cut to the colours in use.
    s->format->palette->ncolors = int(colours.size());
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const uint8_t* p = &bytes[size_t((y * w_ + x) * bpp)];
            const uint32_t a = bpp == 4 ? p[3] : 255;
            // Surface rows may be padded, so they step by pitch, while bytes is packed tightly.
            // The lookup always finds its colour, because the first pass entered every pixel.
            static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] =
                uint8_t(index[a << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]]);
        }
    return s;
}

// Creates the folder if needed and overwrites the file. With alpha false the channel is dropped,
// not blended onto a background, so transparent pixels show their stored colour.
void Image::save(const std::filesystem::path& file, bool alpha) const {
    std::filesystem::create_directories(file.parent_path());
    const int bpp = alpha ? 4 : 3;
    std::vector<uint8_t> bytes(size_t(w_ * h_ * bpp));
    // Clamps first, as shading may leave values outside 0 to 1, then rounds to the nearest step:
    // 0.5 becomes 127.5 and is stored as 128.
    auto to8 = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int i = 0; i < w_ * h_; ++i) {
        const Rgba& p = px_[size_t(i)];
        uint8_t* o = &bytes[size_t(i * bpp)];
        o[0] = to8(p.r);
        o[1] = to8(p.g);
        o[2] = to8(p.b);
        if (alpha) o[3] = to8(p.a);
    }
    SDL_Surface* s = palettePicture(bytes, bpp);
    if (!s)
        s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), w_, h_, bpp * 8, w_ * bpp,
                                               alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!s || IMG_SavePNG(s, file.string().c_str()) != 0) {
        if (s) SDL_FreeSurface(s);
        throw std::runtime_error(file.string() + ": cannot be written: " + IMG_GetError());
    }
    SDL_FreeSurface(s);
}

namespace {

// Straight-alpha RGBA pixels of `s` (any format) as an Image; `premultiplied` undoes multiplied colour.
Image fromSurface(SDL_Surface* s, bool premultiplied) {
    // After the conversion the bytes lie in the order R, G, B, A whatever the source format was.
    // The caller keeps ownership of s; just the converted copy is freed here.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!c) throw std::runtime_error(std::string("cannot convert a surface: ") + SDL_GetError());
    Image out(c->w, c->h);
    for (int y = 0; y < c->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(c->pixels) + size_t(y) * size_t(c->pitch);
        for (int x = 0; x < c->w; ++x) {
            const uint8_t* p = row + 4 * x;
            const float a = float(p[3]) / 255;
            // A stored 0.25 at alpha 0.5 becomes 0.5 again. Rounding to 8 bits can push the
            // quotient slightly over 1, hence the min below.
            const float k = premultiplied && a > 0 ? 1 / a : 1;
            out.at(x, y) = {std::min(1.0f, float(p[0]) / 255 * k), std::min(1.0f, float(p[1]) / 255 * k),
                            std::min(1.0f, float(p[2]) / 255 * k), a};
        }
    }
    SDL_FreeSurface(c);
    return out;
}

}  // namespace

Image Image::load(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) throw std::runtime_error(file.string() + ": cannot be read: " + IMG_GetError());
    Image out = fromSurface(s, false);
    SDL_FreeSurface(s);
    return out;
}

// t is a fraction of the animation, not seconds: 0.5 shows the pose halfway through. The armature
// is drawn on a transparent layer as large as this picture and then laid over it, so what is
// already painted stays underneath.
void Image::armature(const Json& j, const std::string& animation, float t, float cx, float cy, bool flip) {
    const auto data = engine::parseArmature(j, "armature drawn into a picture");
    const float duration = engine::armatureDuration(*data, animation);
    if (duration < 0) throw std::runtime_error("armature drawn into a picture has no animation '" + animation + "'");
    SDL_Surface* layer = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
    // A failed layer leaves the renderer null as well, so the one test below covers both.
    SDL_Renderer* renderer = layer ? SDL_CreateSoftwareRenderer(layer) : nullptr;
    if (!renderer) throw std::runtime_error(std::string("cannot draw an armature: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    {
        // One pixel per unit is a cache step of its own, so the pose is baked at exactly this size.
        engine::ArmatureRenderer armatures(renderer);
        armatures.draw(*data, animation, t * duration, {cx, cy}, 1, flip, 1);
        SDL_RenderFlush(renderer);
    }
    // The inner block has already ended the armature renderer, which must not outlive this one.
    // The layer stays, as its pixels are read next.
    SDL_DestroyRenderer(renderer);
    // The layer started transparent, so blending left its colour multiplied by alpha.
    over(fromSurface(layer, true), 0, 0);
    SDL_FreeSurface(layer);
}

// --- Shapes and noise ---------------------------------------------------------------------------

float roundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    // Signed distance to the edge, negative inside, as field() and paint() expect. hw and hh are
    // half the width and height, and r should not exceed either. For a box at the origin with hw =
    // 10, hh = 6 and r = 2, the point (13, 0) gives qx = 5 and qy = -4, so 5 + 0 - 2 = 3.
    const float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // The clamp keeps the nearest point between the two ends, which gives round caps. From (0, 0)
    // to (10, 0), the point (13, 4) is measured from the end and gives 5. The ends must differ, as
    // the squared length is the divisor.
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - ax - dx * t, py - ay - dy * t);
}

uint32_t hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so large and negative coordinates are fine.
    // Changing a constant or a shift changes every picture that uses the noise.
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
// Uses 24 bits because a float holds those exactly, so the result never rounds up to 1.
float unit(uint32_t h) { return float(h & 0xffffff) / float(0x1000000); }

float valueNoise(float x, float y, uint32_t seed) {
    // floor, unlike a plain cast, also works below zero: -0.25 belongs to cell -1 with a fraction
    // of 0.75. A cast would give cell 0 and break the pattern at the axes.
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const float fx = x - float(xi), fy = y - float(yi);
    // The eased weights are flat at both ends, so no creases show along the grid lines.
    // Neighbouring cells share their corner values, which keeps the noise continuous.
    const float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
    const float a = unit(hash(xi, yi, seed)), b = unit(hash(xi + 1, yi, seed));
    const float c = unit(hash(xi, yi + 1, seed)), d = unit(hash(xi + 1, yi + 1, seed));
    return (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
}

// Adds finer and finer noise at half the strength each time. Dividing by the summed strengths,
// 0.875 for three octaves, keeps the result in the range of a single layer. At least one octave is
// needed, or the division is 0 by 0.
float fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + uint32_t(i) * 101);
        norm += amp;
        amp *= 0.5f;
        // The factors are slightly off 2 and the origin moves, so the grids of the octaves do not
        // line up.
        x = x * 2.03f + 17.1f;
        y = y * 2.01f - 9.4f;
    }
    return sum / norm;
}

// The SplitMix64 generator: the state grows by a fixed step and the output is a scrambled copy of
// it. Every draw advances the state, so adding or reordering draws changes all that follow.
uint64_t Random::next() {
    s_ += 0x9e3779b97f4a7c15ull;
    uint64_t z = s_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
// The top 24 bits give a fraction from 0 up to but not including 1, exact in a float.
float Random::uniform(float lo, float hi) { return lo + (hi - lo) * float(next() >> 40) / float(1ull << 24); }

// --- Text --------------------------------------------------------------------------------------

const char* const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

namespace {

// Owns one open font. The constructor either opens it or throws, so a finished object always has a
// font to close.
struct FontHandle {
    TTF_Font* font = nullptr;
    FontHandle(const std::string& file, int size) {
        // Runs once per process and keeps the outcome, so a failed start is reported on each later
        // use and not tried again.
        static const bool ready = TTF_Init() == 0;
        if (!ready) throw std::runtime_error(std::string("SDL_ttf cannot start: ") + TTF_GetError());
        if (!std::filesystem::exists(file)) {
            const char* package = file.find("wqy") != std::string::npos ? "fonts-wqy-microhei" : "fonts-dejavu-core";
            throw std::runtime_error("font file " + file + " is missing (install the Debian package " + package +
                                     ")");
        }
        font = TTF_OpenFont(file.c_str(), size);
        if (!font) throw std::runtime_error(file + ": cannot be opened: " + TTF_GetError());
    }
    ~FontHandle() { TTF_CloseFont(font); }
    FontHandle(const FontHandle&) = delete;
    FontHandle& operator=(const FontHandle&) = delete;

    Image render(const std::string& s, int outline) {
        // The outline setting stays with the font, so it is set on each call, also to 0 for the
        // plain letters.
        TTF_SetFontOutline(font, outline);
        // White letters leave the shape in the alpha channel; text() puts the real colours in with
        // tinted().
        SDL_Surface* g = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
        if (!g) throw std::runtime_error("cannot draw the text '" + s + "': " + TTF_GetError());
        Image out = fromSurface(g, false);
        SDL_FreeSurface(g);
        return out;
    }
};

}  // namespace

// Layers the text from back to front: the shadow, the outline, then the letters with a vertical
// gradient from top to bottom colour. The letters are rendered twice, plain and widened by the
// outline, and the result is trimmed to what is visible.
Image text(const std::string& s, const TextStyle& style) {
    FontHandle f(style.font, style.size);
    if (style.bold) TTF_SetFontStyle(f.font, TTF_STYLE_BOLD);
    // Without a width of its own the outline is a ninth of the font size, and at least one pixel:
    // size 40 gives 4.
    const int ow = std::max(1, int(std::lround(style.outlineWidth > 0 ? style.outlineWidth : float(style.size) / 9)));
    const Image fill = f.render(s, 0);
    const Image ring = f.render(s, ow);
    const int drop = int(std::lround(float(ow) * style.shadow));
    Image out(ring.w(), ring.h() + drop);
    const auto ink = fill.bounds();
    // The gradient runs over the visible letters, not the font's full line height. With ink from
    // row 6, 20 rows high, and an outline of 4, it runs from 10 to 30; row 16 of the letters is
    // halfway, (16 + 4 - 10) / 20 = 0.5.
    const float top = float(ink[1] + ow), bottom = float(ink[1] + ink[3] + ow);
    if (drop > 0) {
        const Rgba shadow{style.outline.r * 0.6f, style.outline.g * 0.6f, style.outline.b * 0.6f, 0.55f};
        out.over(ring.tinted([&](float, float, Rgba) { return shadow; }), 0, drop);
    }
    out.over(ring.tinted([&](float, float, Rgba) { return style.outline; }), 0, 0);
    // The outlined picture is larger by the outline's width on each side, so the plain letters
    // move in by ow both ways to sit in its middle.
    out.over(fill.tinted([&](float, float y, Rgba) {
        return lerp(style.top, style.bottom, std::clamp((y + float(ow) - top) / std::max(1.0f, bottom - top), 0.0f, 1.0f));
    }),
             ow, ow);
    const auto b = out.bounds();
    return out.crop(b[0], b[1], b[2], b[3]);
}

Image fitted(const std::string& s, TextStyle style, int maxW, int maxH) {
    // Keeps the outline in proportion as the text shrinks: 4 at size 40 is a ratio of 0.1, so size
    // 20 gets 2. With no width set, text() scales its default by itself.
    const float ratio = style.outlineWidth / float(style.size);
    // Renders at each size from the wanted one downwards and takes the first that fits, so the
    // result is the largest possible. Below size 8 it gives up and throws.
    for (int size = style.size; size >= 8; --size) {
        TextStyle t = style;
        t.size = size;
        if (ratio > 0) t.outlineWidth = std::max(1.0f, ratio * float(size));
        Image img = text(s, t);
        if (img.w() <= maxW && img.h() <= maxH) return img;
    }
    throw std::runtime_error("the text '" + s + "' does not fit " + std::to_string(maxW) + "x" + std::to_string(maxH));
}

}  // namespace art::px
