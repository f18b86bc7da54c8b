// Pictures drawn pixel by pixel: the two grounds, UI pieces meant for tinting, and invented flags.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "tools/art/art.h"
#include "tools/art/raster.h"

namespace art {

namespace {

using namespace px;

// --- Grounds -----------------------------------------------------------------------------------

// Soil and grass in large soft patches, with faint blades and pebbles; hues differ more than values.
Image gardenGround() {
    // Works in two passes: the first colours the pixels and records how grassy they are, the
    // second scatters blades and pebbles according to that record.
    const int w = 360, h = 640;
    Image img(w, h);
    const Rgba grass = rgb(0xa9bf7f), grassDeep = rgb(0x9bb573), soil = rgb(0xbfac85), soilDeep = rgb(0xb09d78);
    std::vector<float> grassiness(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = float(x), fy = float(y);
            const float m = fbm(fx / 150, fy / 150, 11);
            // Noise below 0.42 is pure soil and above 0.56 pure grass; the values between blend,
            // which gives patches soft borders.
            const float g = smoothstep(0.42f, 0.56f, m);
            grassiness[size_t(y * w + x)] = g;
            const float fine = fbm(fx / 9, fy / 9, 23, 3);
            const float mid = fbm(fx / 40, fy / 40, 37, 3);
            const Rgba gc = lerp(grass, grassDeep, smoothstep(0.35f, 0.7f, mid));
            const Rgba sc = lerp(soil, soilDeep, smoothstep(0.3f, 0.75f, mid));
            Rgba c = lerp(sc, gc, g);
            // For noise between 0 and 1 this varies brightness by 2.5% either way.
            c = times(c, 0.975f + 0.05f * fine);
            // Set after the colour arithmetic, so the ground is opaque whatever that did to alpha.
            c.a = 1;
            img.at(x, y) = c;
        }
    // The fixed seed makes the picture repeatable. Blades and pebbles share this one sequence, so
    // adding or removing a draw changes everything scattered after it.
    Random rnd(5);
    // Blades: short tapered strokes in clumps on the grassy parts.
    for (int i = 0; i < 900; ++i) {
        const float cx = rnd.uniform(0, float(w)), cy = rnd.uniform(0, float(h));
        // The index needs cx below w and cy below h: cx = 360 would read the next row, and cy =
        // 640 would run past the end.
        const float g = grassiness[size_t(int(cy) * w + int(cx))];
        if (g < 0.5f) continue;
        // Truncation gives 3, 4 or 5 blades.
        const int blades = 3 + int(rnd.uniform(0, 3));
        const Rgba col = rnd.uniform(0, 1) < 0.5f ? rgb(0x8ea964, 0.55f) : rgb(0xbcd08f, 0.5f);
        for (int b = 0; b < blades; ++b) {
            // Rows grow downwards, so -kPi / 2 points up; the blade leans at most 0.6 radians,
            // about 34 degrees, to either side.
            const float a = -kPi / 2 + rnd.uniform(-0.6f, 0.6f), len = rnd.uniform(4, 8);
            const float bx = cx + rnd.uniform(-2, 2), by = cy;
            const float ex = bx + std::cos(a) * len, ey = by + std::sin(a) * len;
            // The box around the blade has a margin of 2 pixels because its colour reaches 1.1
            // pixels from the segment. Clamping keeps blades near the border inside the image.
            const int x0 = std::max(0, int(std::min(bx, ex)) - 2), x1 = std::min(w - 1, int(std::max(bx, ex)) + 2);
            const int y0 = std::max(0, int(std::min(by, ey)) - 2), y1 = std::min(h - 1, int(std::max(by, ey)) + 2);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float d = segmentDistance(float(x) + 0.5f, float(y) + 0.5f, bx, by, ex, ey);
                    // Coverage is full up to 0.1 pixels from the segment and gone at 1.1.
                    // Multiplying by g thins blades towards the soil: d = 0.6 and g = 0.8 give
                    // 0.4.
                    img.blend(x, y, col, std::clamp(1.1f - d, 0.0f, 1.0f) * g);
                }
        }
    }
    // Pebbles on the soil.
    for (int i = 0; i < 140; ++i) {
        const float cx = rnd.uniform(0, float(w)), cy = rnd.uniform(0, float(h));
        const float g = grassiness[size_t(int(cy) * w + int(cx))];
        // Blades need at least 0.5, so clumps and pebbles are not centred where the value lies
        // between 0.4 and 0.5.
        if (g > 0.4f) continue;
        const float rx = rnd.uniform(1.2f, 3.2f), ry = rx * rnd.uniform(0.6f, 0.9f);
        const Rgba col = rnd.uniform(0, 1) < 0.5f ? rgb(0xcdbd9a, 0.8f) : rgb(0xa39273, 0.6f);
        for (int y = std::max(0, int(cy - ry) - 2); y <= std::min(h - 1, int(cy + ry) + 2); ++y)
            for (int x = std::max(0, int(cx - rx) - 2); x <= std::min(w - 1, int(cx + rx) + 2); ++x) {
                const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
                // Approximate signed distance to the ellipse, negative inside and exact for a
                // circle. With radii 3 and 2, a point 4.5 to the side gives (1.5 - 1) * 2 = 1.
                const float d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
                // Fades over one pixel centred on the outline, from full at d = -0.5 to nothing at
                // 0.5.
                img.blend(x, y, col, std::clamp(0.5f - d, 0.0f, 1.0f) * (1 - g));
            }
    }
    return img;
}

// Pale sand under shallow water: soft ripples, faint light caustics and a few darker weed patches.
Image reefGround() {
    // Layers go on in order, water, weed, ripples, caustics and grain, so a later one also alters
    // what lies beneath it.
    const int w = 360, h = 640;
    Image img(w, h);
    const Rgba sand = rgb(0xcfd6b8), sandDeep = rgb(0xbccbb0), water = rgb(0xa9cfc6);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = float(x), fy = float(y);
            const float depth = fbm(fx / 170, fy / 170, 71);
            Rgba c = lerp(sand, water, smoothstep(0.38f, 0.66f, depth));
            const float patch = fbm(fx / 45, fy / 45, 83, 3);
            // Even the densest patch mixes in just 35% of the darker colour.
            c = lerp(c, sandDeep, 0.35f * smoothstep(0.55f, 0.75f, patch));
            // Ripples: bands bent by noise.
            const float warp = fbm(fx / 60, fy / 60, 97, 3) * 9;
            // Without the warp the bands would be straight, slightly tilted and about 28 pixels
            // apart.
            const float ripple = std::sin((fy * 0.9f + fx * 0.25f) / 4.2f + warp);
            c = times(c, 1 + 0.018f * ripple);
            // Caustics: bright thin ridges of a noise field.
            const float n = fbm(fx / 28 + warp * 0.05f, fy / 28, 131, 3);
            // Peaks where the noise crosses 0.5. The tenth power keeps the line thin: 0.5 gives 1,
            // 0.45 about 0.35 and 0.4 about 0.11.
            const float ridge = std::pow(1 - std::fabs(n * 2 - 1), 10.0f);
            c = lerp(c, rgb(0xf2f7e8), 0.16f * ridge);
            const float fine = fbm(fx / 6, fy / 6, 151, 2);
            c = times(c, 0.985f + 0.03f * fine);
            c.a = 1;
            img.at(x, y) = c;
        }
    Random rnd(9);
    for (int i = 0; i < 90; ++i) {
        const float cx = rnd.uniform(0, float(w)), cy = rnd.uniform(0, float(h));
        const float rx = rnd.uniform(1, 2.6f), ry = rx * rnd.uniform(0.6f, 0.9f);
        const Rgba col = rnd.uniform(0, 1) < 0.6f ? rgb(0xe3e6d2, 0.8f) : rgb(0xa7b7a0, 0.6f);
        for (int y = std::max(0, int(cy - ry) - 2); y <= std::min(h - 1, int(cy + ry) + 2); ++y)
            for (int x = std::max(0, int(cx - rx) - 2); x <= std::min(w - 1, int(cx + rx) + 2); ++x) {
                const float dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
                const float d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
                // Unlike the garden's pebbles, these are not masked by the ground and may land
                // anywhere.
                img.blend(x, y, col, std::clamp(0.5f - d, 0.0f, 1.0f));
            }
    }
    return img;
}

// --- UI pieces -----------------------------------------------------------------------------------

bool inHeart(float x, float y) {  // unit heart around the origin, y up
    // Uses the implicit curve (x² + y² - 1)³ = x²y³, negative inside. The origin gives -1, while
    // (0, 1), the dip between the lobes, and (1, 1) give exactly 0. The odd power of y is what
    // makes top and bottom differ.
    const float a = x * x + y * y - 1;
    return a * a * a - x * x * y * y * y <= 0;
}

Image heart() {
    Image img(48, 48);
    auto heartAt = [](float scale, float dy) {
        // Captures by value because the returned function outlives this call; references to scale
        // and dy would dangle.
        return [scale, dy](float x, float y) {
            // Maps pixels to heart units, 18.5 pixels to one at full scale. The minus sign turns
            // the picture's downward y into the curve's upward one.
            const float u = (x - 24) / (18.5f * scale), v = -(y - 25.5f - dy) / (18.5f * scale);
            return inHeart(u * 1.0f, v * 1.08f + 0.1f);
        };
    };
    img.shape(heartAt(1.0f, 0), rgb(0x5a1220));
    // A smaller heart, raised by 0.6 pixels, over the dark one leaves the dark colour showing as a
    // rim.
    img.shape(heartAt(0.84f, -0.6f), rgb(0xe8364b));
    img.shape(
        [](float x, float y) {
            const float dx = (x - 16.5f) / 4.2f, dy = (y - 15.5f) / 2.8f;
            const float c = 0.6f, s = 0.8f;  // tilted highlight
            const float u = dx * c + dy * s, v = -dx * s + dy * c;
            return u * u + v * v <= 1;
        },
        rgb(0xffb3bc, 0.9f));
    return img;
}

Image panel() {
    Image img(64, 64);
    // Half extents of 31 around 32 leave a margin of one pixel on each side.
    img.field([](float x, float y) { return roundedBox(x, y, 32, 32, 31, 31, 20); }, rgb(0xffffff), 2.2f);
    return img;
}

Image disc() {
    Image img(64, 64);
    // Shapes given to field are signed distances: negative inside, zero on the edge.
    img.field([](float x, float y) { return std::hypot(x - 32, y - 32) - 31; }, rgb(0xffffff));
    return img;
}

Image ring() {
    Image img(128, 128);
    // Negative between radii 43 and 63, so the ring is 20 pixels wide and stops one short of the
    // border. At radius 50 the value is 3 - 10 = -7.
    img.field([](float x, float y) { return std::fabs(std::hypot(x - 64, y - 64) - 53) - 10; }, rgb(0xffffff));
    return img;
}

Image glow() {
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(float(x) + 0.5f - 32, float(y) + 0.5f - 32) / 32;
            // Corners lie more than 32 pixels out, where 1 - d is negative; the clamp makes them
            // clear and spares pow a negative base. Halfway out alpha is about 0.22.
            const float a = std::pow(std::clamp(1 - d, 0.0f, 1.0f), 2.2f);
            img.at(x, y) = {1, 1, 1, a};
        }
    return img;
}

Image banner() {
    Image img(640, 100);
    // The rim, the face and the stripe mask share this one distance, so they stay concentric if
    // the box changes.
    const auto box = [](float x, float y) { return roundedBox(x, y, 320, 50, 318, 48, 22); };
    img.field(box, rgb(0xb9b4ab));
    // Adding 4 moves the edge 4 pixels inwards, which leaves the darker colour as a rim.
    img.field([&](float x, float y) { return box(x, y) + 4; }, rgb(0xf4f1ea));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 640; ++x) {
            // The face starts 4 pixels in; waiting one more keeps the stripes off its edge.
            if (box(float(x) + 0.5f, float(y) + 0.5f) > -5) continue;
            // x + y is constant along a stripe, so stripes run diagonally and repeat every 28
            // pixels along a row or column.
            const float stripe = std::sin((float(x) + float(y)) * 2 * kPi / 28);
            const float shadeTop = 1 - 0.06f * float(y) / 100;
            Rgba& p = img.at(x, y);
            // Darkens by up to 6% towards the bottom and lightens stripes by 2.5%. The colour
            // channels are scaled and alpha is left alone.
            const float f = shadeTop * (1 + 0.025f * smoothstep(-0.2f, 0.2f, stripe));
            p.r *= f;
            p.g *= f;
            p.b *= f;
        }
    return img;
}

Image warning() {
    Image img(720, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 720; ++x) img.at(x, y) = rgb(0xd8232a, 0.42f);
    // Bright edges and a row of chevrons pointing inwards from both sides.
    img.field([](float, float y) { return std::fabs(y - 8) - 4; }, rgb(0xff4a4a, 0.85f));
    img.field([](float, float y) { return std::fabs(y - 152) - 4; }, rgb(0xff4a4a, 0.85f));
    img.field(
        [](float x, float y) {
            const float period = 60, half = 24;
            const bool right = x >= 360;
            // Measures from the nearer outer end and repeats every 60 pixels, so the right half
            // mirrors the left: x = 70 and x = 650 both give 10.
            float lx = std::fmod(right ? 720 - x : x, period);
            const float dy = std::fabs(y - 80);
            // A chevron ">" is a thick V: distance from the line x = dy * slope.
            const float v = lx - 14 - dy * 0.55f;
            float d = std::fabs(v) - 7;
            // The larger of two distances is their intersection, here cutting the arms off 46
            // pixels above and below the middle. The arms then stay between about 7 and 46 within
            // the period of 60, so the repeat doesn't cut them.
            d = std::max(d, dy - 46);
            (void)half;
            return d;
        },
        rgb(0xffd6d6, 0.75f));
    return img;
}

// --- Flags -------------------------------------------------------------------------------------

bool inPolygon(float x, float y, const std::vector<Vec2>& poly) {
    bool in = false;
    // j trails i and starts at the last vertex, so the closing edge is tested too. An empty
    // polygon skips the loop and contains nothing.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 p = poly[i], q = poly[j];
        // Counts edges crossed by a ray towards +x; an odd count means inside. Comparing both ends
        // with the same strict > counts a shared vertex consistently and skips horizontal edges,
        // so q.y - p.y is not zero in the division.
        if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) in = !in;
    }
    return in;
}

// A five-pointed star, one point up.
bool inStar(float x, float y, float cx, float cy, float r) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Corners are 36 degrees apart, starting upwards because y grows downwards; odd ones are
        // the notches at 0.42 of the radius.
        const float a = -kPi / 2 + float(i) * kPi / 5, rr = i % 2 ? r * 0.42f : r;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return inPolygon(x, y, pts);
}

// The kind picks the layout in flag; the first colour is the ground, and the other two go on top
// as 0xRRGGBB values.
struct FlagDesign {
    int kind;
    std::array<uint32_t, 3> colours;
};

Image flag(const FlagDesign& f) {
    Image img(60, 40);
    const Rgba a = rgb(f.colours[0]), b = rgb(f.colours[1]), c = rgb(f.colours[2]);
    auto all = [](float, float) { return true; };
    // The ground fills the whole flag first, so the cases paint just what differs. Later shapes
    // cover earlier ones, which makes their order part of the design.
    img.shape(all, a);
    switch (f.kind) {
        case 0:  // three horizontal bands
            img.shape([](float, float y) { return y >= 13.33f && y < 26.67f; }, b);
            img.shape([](float, float y) { return y >= 26.67f; }, c);
            break;
        case 1:  // three vertical bands
            img.shape([](float x, float) { return x >= 20 && x < 40; }, b);
            img.shape([](float x, float) { return x >= 40; }, c);
            break;
        case 2:  // offset cross
            img.shape([](float x, float y) { return (x >= 16 && x < 23) || (y >= 16.5f && y < 23.5f); }, b);
            // Three pixels wide inside arms of seven, leaving two pixels of the second colour on
            // either side.
            img.shape([](float x, float y) { return (x >= 18 && x < 21) || (y >= 18.5f && y < 21.5f); }, c);
            break;
        case 3:  // disc on a band
            img.shape([](float, float y) { return y >= 26; }, b);
            img.shape([](float x, float y) { return std::hypot(x - 30, y - 20) <= 9; }, c);
            break;
        case 4:  // star in a hoist triangle
            // The tip is at x = 26 at mid-height; 20 rows away 20 * 1.3 = 26 is taken off, so the
            // sides meet the hoist corners.
            img.shape([](float x, float y) { return x <= 26 - std::fabs(y - 20) * 1.3f; }, b);
            img.shape([](float x, float y) { return inStar(x, y, 9.5f, 20, 6); }, c);
            break;
        case 5:  // diagonal split with a star
            img.shape([](float x, float y) { return y > 40 - x * 40 / 60; }, b);
            img.shape([](float x, float y) { return inStar(x, y, 14, 11, 6); }, c);
            break;
        case 6:  // saltire
            img.shape(
                [](float x, float y) {
                    // The slope 0.667 is 40 / 60, so the arms follow the flag's diagonals; 3.2 is
                    // measured vertically.
                    return std::fabs((x - 30) * 0.667f - (y - 20)) < 3.2f || std::fabs((x - 30) * 0.667f + (y - 20)) < 3.2f;
                },
                b);
            img.shape([](float x, float y) { return std::hypot(x - 30, y - 20) <= 5; }, c);
            break;
        case 7:  // canton with a ring, stripes
            // Stripes are 8 pixels high, which makes five, with the ground colour first and last.
            img.shape([](float, float y) { return int(y / 8) % 2 == 1; }, b);
            img.shape([](float x, float y) { return x < 24 && y < 20; }, c);
            img.shape([](float x, float y) { return std::fabs(std::hypot(x - 12, y - 10) - 5) < 1.6f; }, a);
            break;
        case 8:  // chevron band
            // The tip is at x = 30 and the arms trail back to x = 14 at the top and bottom edges.
            img.shape([](float x, float y) { return std::fabs(x - 30 + std::fabs(y - 20) * 0.8f) < 6; }, b);
            img.shape([](float x, float y) { return std::fabs(x - 30 + std::fabs(y - 20) * 0.8f) < 2; }, c);
            break;
        case 9:  // three stars on a band
            img.shape([](float, float y) { return y >= 12 && y < 28; }, b);
            for (float sx : {16.0f, 30.0f, 44.0f}) img.shape([sx](float x, float y) { return inStar(x, y, sx, 20, 5.5f); }, c);
            break;
        case 10:  // border frame with a disc
            img.shape([](float x, float y) { return x >= 5 && x < 55 && y >= 5 && y < 35; }, b);
            img.shape([](float x, float y) { return std::hypot(x - 30, y - 20) <= 8 && x > 30 - 8; }, c);
            // A disc in the field's colour bites into the one before it and leaves a crescent, so
            // it must come second.
            img.shape([](float x, float y) { return std::hypot(x - 33, y - 18) <= 6.5f; }, b);
            break;
        default:  // quartered with a star
            // The inequality acts as exclusive or and picks the top right and bottom left
            // quarters.
            img.shape([](float x, float y) { return (x >= 30) != (y >= 20); }, b);
            img.shape([](float x, float y) { return inStar(x, y, 30, 20, 8); }, c);
            break;
    }
    // A thin dark edge so light flags read on light panels.
    img.field([](float x, float y) { return -roundedBox(x, y, 30, 20, 29.5f, 19.5f, 0.5f) - 1.0f; }, rgb(0x000000, 0.25f));
    return img;
}

// Invented colourings; every kind appears twice in unusual pairings.
const FlagDesign kFlags[24] = {
    {0, {0x2a9d8f, 0xf4e3b2, 0x7b2d6b}}, {1, {0xe76f51, 0x264653, 0xe9c46a}}, {2, {0x6a4c93, 0xffca3a, 0x1982c4}},
    {3, {0x8ac926, 0x1b4332, 0xff924c}}, {4, {0x3d5a80, 0xee6c4d, 0xe0fbfc}}, {5, {0xffb4a2, 0x5e548e, 0xfff1d0}},
    {6, {0x0f4c5c, 0xfb8b24, 0xe9d8a6}}, {7, {0xb5e48c, 0x34a0a4, 0x184e77}}, {8, {0xf15bb5, 0x00bbf9, 0xfee440}},
    {9, {0x5f0f40, 0xfb8b24, 0xe9f5db}}, {10, {0x9b5de5, 0xfefae0, 0x00a896}}, {11, {0x43aa8b, 0xf9c74f, 0x577590}},
    {0, {0xf3722c, 0x90be6d, 0x4d194d}}, {1, {0x06d6a0, 0x073b4c, 0xffd166}}, {2, {0xbc4749, 0xf2e8cf, 0x386641}},
    {3, {0x14213d, 0xfca311, 0xe5e5e5}}, {4, {0xc9ada7, 0x4a4e69, 0xf2e9e4}}, {5, {0x2b9348, 0xeeef20, 0x7209b7}},
    {6, {0xff7b00, 0x3a0ca3, 0xffffff}}, {7, {0xd4a373, 0x606c38, 0xfefae0}}, {8, {0x4cc9f0, 0x7209b7, 0xf72585}},
    {9, {0x80b918, 0x55a630, 0xfff3b0}}, {10, {0x7f5539, 0xede0d4, 0x2ec4b6}}, {11, {0xff006e, 0x8338ec, 0xffbe0b}},
};

}  // namespace

// The last save argument is false for the grounds and flags, which are painted edge to edge, and
// true for the UI pieces.
void writePictures(const std::filesystem::path& assets) {
    const auto art = assets / "Art";
    gardenGround().save(art / "Ground/route1.png", false);
    reefGround().save(art / "Ground/route2.png", false);
    panel().save(art / "UI/panel.png", true);
    disc().save(art / "UI/round.png", true);
    heart().save(art / "UI/heart.png", true);
    ring().save(art / "UI/ring.png", true);
    glow().save(art / "UI/glow.png", true);
    banner().save(art / "UI/banner.png", true);
    warning().save(art / "UI/warning.png", true);
    for (int i = 0; i < 24; ++i) {
        char name[16];
        // File numbers start at 1, so kFlags[0] becomes flag01.png; reordering the table changes
        // which picture a file name holds.
        std::snprintf(name, sizeof name, "flag%02d.png", i + 1);
        flag(kFlags[i]).save(art / "Flags" / name, false);
    }
}

}  // namespace art
