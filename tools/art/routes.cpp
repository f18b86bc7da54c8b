// The routes' pictures: each world as a menu background, a toggle tile with its emblem, the slot reel of
// its creatures, and the boot picture where both worlds meet.
#include <algorithm>
#include <cmath>

#include "tools/art/art.h"
#include "tools/art/raster.h"
#include "tools/art/routes.h"

namespace art {

using namespace px;

namespace {

// Paints 720 x 1280 pictures by testing pixels against signed distances, negative inside a shape,
// and blending colour by how far each pixel is covered. A world is built from back to front: noise
// ground, random small detail, a pass that flattens the middle, then the large shapes, so that
// pass never dulls them. The tiles, the reel and the boot picture take their ground from finished
// worlds, and the blur takes a finished reel. The scattered detail comes from generators with
// fixed seeds, so a picture repeats exactly only while the number and order of draws stay the
// same.
constexpr int kW = 720, kH = 1280;

// A fill limited to a box, for the many small shapes of a large picture.
void fieldIn(Image& img, int x0, int y0, int x1, int y1, const std::function<float(float, float)>& dist, Rgba c,
             float ramp = 1) {
    // Clips the box to the picture, both ends inclusive, so callers may place shapes partly or
    // wholly outside. A box lying entirely outside ends up with its start past its end, and the
    // loops do nothing.
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(img.w() - 1, x1), y1 = std::min(img.h() - 1, y1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Measures at the pixel's centre and turns distance into coverage across `ramp`
            // pixels. With a ramp of 1, distances of -0.5, 0 and 0.5 give 1, 0.5 and 0; a ramp of
            // 10 fades from -5 to 5. The ramp is a divisor, so it must not be zero.
            const float cover = std::clamp(0.5f - dist(float(x) + 0.5f, float(y) + 0.5f) / ramp, 0.0f, 1.0f);
            if (cover > 0) img.blend(x, y, c, cover);
        }
}

// Approximate signed distance to a rotated ellipse.
float ellipseDist(float x, float y, float cx, float cy, float rx, float ry, float degrees) {
    // Rows count downwards, so a positive angle turns the ellipse clockwise on screen.
    const float a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    const float dx = x - cx, dy = y - cy;
    // Turns the offset into the ellipse's own axes and divides by the radii, which puts the edge
    // at length 1. Both radii must be nonzero.
    const float u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
    // Scaling by the shorter radius is exact for a circle but too small along the long axis: with
    // radii 40 and 10, a point 20 px past the long tip measures (1.5 - 1) * 10 = 5. Soft edges
    // therefore spread wider at the long tips.
    return (std::sqrt(u * u + v * v) - 1) * std::min(rx, ry);
}

// A shape with a soft shadow under it.
void shadowed(Image& img, float cx, float cy, float reach, const std::function<float(float, float)>& dist, Rgba c,
              float drop = 6) {
    // The box is larger to the right and below because the shadow falls that way. With a true
    // distance and a drop of 8, the shadow ends 2 + 5 + 8 = 15 px below the shape, within the 24
    // allowed.
    const int x0 = int(cx - reach - 16), y0 = int(cy - reach - 16), x1 = int(cx + reach + 24), y1 = int(cy + reach + 24);
    // Sampling the shape up and to the left moves its shadow down and to the right; the 2 grows it
    // and the ramp of 10 blurs it. It has to come before the shape, which then covers all but the
    // rim of it.
    fieldIn(img, x0, y0, x1, y1, [&](float x, float y) { return dist(x - drop * 0.6f, y - drop) - 2; },
            rgb(0x1b2a12, 0.16f), 10);
    fieldIn(img, x0, y0, x1, y1, dist, c, 1.2f);
}

// Quiets the middle third, where the menu's buttons sit: contrast pulled towards the mean colour.
void calmMiddle(Image& img, float strength) {
    Rgba mean{};
    // The mean is taken from rows 426 to 852 and must be complete before the second loop starts,
    // because that loop overwrites the same pixels.
    for (int y = kH / 3; y < 2 * kH / 3; ++y)
        for (int x = 0; x < kW; ++x) {
            mean.r += img.at(x, y).r, mean.g += img.at(x, y).g, mean.b += img.at(x, y).b;
        }
    const float n = float(kW * kH / 3);
    mean = {mean.r / n, mean.g / n, mean.b / n, 1};
    for (int y = 0; y < kH; ++y) {
        const float fy = float(y) / kH;
        // The pull is zero down to row 256, full from about row 461 to 819, and zero again from
        // row 1024. At a strength of 0.45 a fully affected pixel keeps 55% of its difference from
        // the mean, so texture fades without a visible border.
        const float k = strength * smoothstep(0.2f, 0.36f, fy) * (1 - smoothstep(0.64f, 0.8f, fy));
        for (int x = 0; x < kW; ++x) {
            Rgba& p = img.at(x, y);
            p = lerp(p, mean, k);
            p.a = 1;
        }
    }
}

// --- Garden ----------------------------------------------------------------------------------------

void daisy(Image& img, float cx, float cy, float r, float turn, Rgba petal, Rgba heart) {
    // Nine petals stand 40 degrees apart, each an ellipse with its long axis pointing outwards. A
    // petal runs from 0.12 r to 1.04 r, and its inner end disappears under the heart of radius
    // 0.26 r, which is why the heart is drawn later.
    const int petals = 9;
    auto flower = [=](float x, float y) {
        // The smallest distance over the petals is the distance to their union; the huge start
        // value loses to the first petal.
        float d = 1e9f;
        for (int i = 0; i < petals; ++i) {
            const float a = turn + float(i) * 360.0f / petals;
            const float ar = a * kPi / 180;
            d = std::min(d, ellipseDist(x, y, cx + std::cos(ar) * r * 0.58f, cy + std::sin(ar) * r * 0.58f, r * 0.46f,
                                        r * 0.2f, a));
        }
        return d;
    };
    shadowed(img, cx, cy, r, flower, petal);
    fieldIn(img, int(cx - r), int(cy - r), int(cx + r), int(cy + r),
            [=](float x, float y) { return std::hypot(x - cx, y - cy) - r * 0.26f; }, heart, 1.2f);
    // A paler spot, shifted up and to the left of the centre, makes the heart look domed.
    fieldIn(img, int(cx - r), int(cy - r), int(cx + r), int(cy + r),
            [=](float x, float y) { return std::hypot(x - cx + r * 0.07f, y - cy + r * 0.08f) - r * 0.12f; },
            lerp(heart, rgb(0xffffff), 0.5f), 1.2f);
}

// `len` and `width` are half measures: the leaf runs from -len to len along its axis, so a leaf of
// 150 is 300 px from tip to tip. The shadow's box is sized from `len` alone, which takes `width`
// to be the smaller of the two.
void leaf(Image& img, float cx, float cy, float len, float width, float degrees, Rgba c) {
    const float a = degrees * kPi / 180, ca = std::cos(a), sa = std::sin(a);
    auto dist = [=](float x, float y) {
        // u runs along the leaf and v across it, both measured from its centre.
        const float u = (x - cx) * ca + (y - cy) * sa, v = -(x - cx) * sa + (y - cy) * ca;
        // A leaf: narrow at both tips, widest a little before the middle.
        const float t = std::clamp(u / len, -1.0f, 1.0f);
        // An ellipse's profile times a taper. At t = -0.5 the half width is 0.97 of `width`, at
        // 0.5 it is 0.76, and at both tips it is 0. The max keeps rounding from handing the root a
        // negative number.
        const float half = width * std::sqrt(std::max(0.0f, 1 - t * t)) * (1 - 0.25f * t);
        // The larger of two limits is their intersection: a point must lie within the half width
        // and between the tips.
        return std::max(std::fabs(v) - half, std::fabs(u) - len);
    };
    shadowed(img, cx, cy, len, dist, c);
    // Midrib and a few veins.
    const Rgba vein = lerp(c, rgb(0xf4ffd0), 0.35f);
    // Takes end points in the leaf's own frame and turns them back into picture coordinates,
    // undoing the rotation used in `dist`. `w` is half the line's thickness, and the box leaves 2
    // px for the soft edge.
    auto line = [&](float u0, float v0, float u1, float v1, float w) {
        const float ax = cx + u0 * ca - v0 * sa, ay = cy + u0 * sa + v0 * ca;
        const float bx = cx + u1 * ca - v1 * sa, by = cy + u1 * sa + v1 * ca;
        fieldIn(img, int(std::min(ax, bx) - w - 2), int(std::min(ay, by) - w - 2), int(std::max(ax, bx) + w + 2),
                int(std::max(ay, by) + w + 2),
                [=](float x, float y) { return segmentDistance(x, y, ax, ay, bx, by) - w; }, vein);
    };
    line(-len * 0.9f, 0, len * 0.85f, 0, 1.6f);
    // Side veins leave the midrib in pairs at 0.22, 0.44 and 0.66 of the length either side of the
    // middle; the middle itself gets none.
    for (int i = -3; i <= 3; ++i) {
        if (i == 0) continue;
        const float u = float(i) * len * 0.22f;
        // This repeats the width profile from `dist`, and the two have to change together. For i =
        // 3 the half width is 0.63 of `width`, so the vein ends at 0.47, inside the 0.53 that the
        // leaf still has where the vein stops.
        const float t = u / len, half = width * std::sqrt(std::max(0.0f, 1 - t * t)) * (1 - 0.25f * t);
        line(u - len * 0.08f, 0, u + len * 0.1f, half * 0.75f, 0.9f);
        line(u - len * 0.08f, 0, u + len * 0.1f, -half * 0.75f, 0.9f);
    }
}

// `rx` also serves as the shadow's reach, so it has to be the longer radius. The pale ellipse up
// and to the left is a highlight and goes on last.
void pebble(Image& img, float cx, float cy, float rx, float ry, float turn, Rgba c) {
    shadowed(img, cx, cy, rx, [=](float x, float y) { return ellipseDist(x, y, cx, cy, rx, ry, turn); }, c, 4);
    fieldIn(img, int(cx - rx), int(cy - ry), int(cx + rx), int(cy + ry),
            [=](float x, float y) { return ellipseDist(x, y, cx - rx * 0.25f, cy - ry * 0.3f, rx * 0.45f, ry * 0.3f, turn); },
            rgb(0xffffff, 0.22f), 3);
}

void mushroom(Image& img, float cx, float cy, float r, Rgba cap) {
    // Seen from above: a round cap with pale spots.
    shadowed(img, cx, cy, r, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, cap, 8);
    // The seed comes from the position, so a mushroom keeps its spots between runs but gets new
    // ones when moved: (560, 1060) gives 18420. The sum must not be negative, because converting a
    // negative float to an unsigned type is undefined.
    Random rnd(uint64_t(cx * 31 + cy));
    for (int i = 0; i < 6; ++i) {
        // A spot's centre lies at most 0.65 r out and its radius is at most 0.2 r, so it ends by
        // 0.85 r and stays clear of the cap's edge.
        const float a = rnd.uniform(0, 2 * kPi), d = rnd.uniform(0, r * 0.65f), s = rnd.uniform(r * 0.1f, r * 0.2f);
        const float sx = cx + std::cos(a) * d, sy = cy + std::sin(a) * d;
        fieldIn(img, int(sx - s - 2), int(sy - s - 2), int(sx + s + 2), int(sy + s + 2),
                [=](float x, float y) { return std::hypot(x - sx, y - sy) - s; }, rgb(0xfff4e0, 0.9f));
    }
    // Taking the absolute value turns the disc into a ring: this one covers r - 3 to r, a darker
    // edge drawn just inside the cap.
    fieldIn(img, int(cx - r), int(cy - r), int(cx + r), int(cy + r),
            [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r + 1.5f) - 1.5f; },
            times(cap, 0.6f), 1.2f);
}

}  // namespace

Image gardenWorld() {
    Image img(kW, kH);
    const Rgba grass = rgb(0xa9c67c), grassDeep = rgb(0x93b466), soil = rgb(0xc4b089), soilDeep = rgb(0xb29f7a);
    // Keeps the ground's grass share for each pixel, so the blades drawn later can tell grass from
    // soil without working out the noise again.
    std::vector<float> grassiness(size_t(kW * kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Noise is sampled at half scale, so a divisor of 150 below means patches on the order
            // of 300 picture pixels.
            const float fx = float(x) / 2, fy = float(y) / 2;
            // Noise below 0.40 is bare soil and above 0.56 full grass; the narrow band between
            // them gives the patches soft but distinct borders.
            const float g = smoothstep(0.40f, 0.56f, fbm(fx / 150, fy / 150, 211));
            grassiness[size_t(y * kW + x)] = g;
            const float mid = fbm(fx / 40, fy / 40, 237, 3), fine = fbm(fx / 9, fy / 9, 223, 3);
            Rgba c = lerp(lerp(soil, soilDeep, smoothstep(0.3f, 0.75f, mid)),
                          lerp(grass, grassDeep, smoothstep(0.35f, 0.7f, mid)), g);
            // A fine noise value of 0.5 gives a factor of exactly 1, so the grain varies
            // brightness around the base colour without shifting it.
            c = times(c, 0.975f + 0.05f * fine);
            c.a = 1;
            img.at(x, y) = c;
        }
    Random rnd(17);
    // Grass blades in clumps.
    for (int i = 0; i < 2600; ++i) {
        const float cx = rnd.uniform(0, kW), cy = rnd.uniform(0, kH);
        // The index holds only while both draws stay below the picture's width and height.
        const float g = grassiness[size_t(int(cy) * kW + int(cx))];
        // A rejected clump has used just two draws, so changing this threshold, or the ground
        // noise, also moves and recolours the clumps that follow.
        if (g < 0.5f) continue;
        // The blades multiply this alpha by the grass share: at 0.5 the darker tint's 0.55 becomes
        // 0.275, which thins the clumps out towards the soil.
        const Rgba col = rnd.uniform(0, 1) < 0.5f ? rgb(0x86a65a, 0.55f) : rgb(0xc3d894, 0.5f);
        for (int b = 0, n = 3 + int(rnd.uniform(0, 3)); b < n; ++b) {
            // -pi/2 points up the picture, and a blade leans at most 0.6 radians, about 34
            // degrees, to either side.
            const float a = -kPi / 2 + rnd.uniform(-0.6f, 0.6f), len = rnd.uniform(8, 16);
            const float bx = cx + rnd.uniform(-4, 4), by = cy, ex = bx + std::cos(a) * len, ey = by + std::sin(a) * len;
            fieldIn(img, int(std::min(bx, ex)) - 3, int(std::min(by, ey)) - 3, int(std::max(bx, ex)) + 3,
                    int(std::max(by, ey)) + 3,
                    [=](float x, float y) { return segmentDistance(x, y, bx, by, ex, ey) - 1.1f; },
                    {col.r, col.g, col.b, col.a * g});
        }
    }
    // Called after the ground and blades but before the leaves and flowers, some of which lie in
    // its fading zones and would otherwise lose contrast.
    calmMiddle(img, 0.45f);

    // The top: leaves reaching in from the corners and daisies; the bottom: clover, mushrooms and pebbles.
    const Rgba leafA = rgb(0x5f9e3c), leafB = rgb(0x74b04a), leafC = rgb(0x4f8a34);
    // Centres may lie off the picture, as at y = -10, since the fill clips them. In this group
    // none is lower than y = 400, which leaves the menu's middle free.
    leaf(img, 40, 70, 150, 55, 28, leafA);
    leaf(img, 190, -10, 120, 42, 70, leafB);
    leaf(img, 690, 120, 160, 56, 150, leafC);
    leaf(img, 560, 20, 110, 38, 120, leafB);
    leaf(img, -10, 300, 110, 40, -15, leafB);
    leaf(img, 730, 360, 100, 36, 200, leafA);
    daisy(img, 150, 190, 46, 10, rgb(0xfdfbf2), rgb(0xf2b632));
    daisy(img, 420, 95, 38, 30, rgb(0xfdfbf2), rgb(0xf2b632));
    daisy(img, 610, 250, 42, 5, rgb(0xf7c6d9), rgb(0xf2b632));
    daisy(img, 300, 300, 26, 20, rgb(0xfdfbf2), rgb(0xf2b632));
    daisy(img, 60, 400, 22, 0, rgb(0xf7c6d9), rgb(0xf2b632));

    // The lower group starts at y = 920 for the same reason. Later calls cover earlier ones, so
    // the flowers end up on top.
    leaf(img, 60, 1230, 160, 58, -40, leafC);
    leaf(img, 700, 1200, 150, 52, 215, leafA);
    leaf(img, 420, 1300, 120, 44, -80, leafB);
    leaf(img, 740, 960, 100, 34, 170, leafB);
    mushroom(img, 560, 1060, 44, rgb(0xd9503f));
    mushroom(img, 630, 1110, 26, rgb(0xd9503f));
    pebble(img, 250, 1130, 30, 22, 20, rgb(0xbdb4a2));
    pebble(img, 290, 1160, 18, 14, -10, rgb(0xa9a08e));
    pebble(img, 120, 980, 22, 16, 40, rgb(0xbdb4a2));
    daisy(img, 190, 1040, 40, 15, rgb(0xfdfbf2), rgb(0xf2b632));
    daisy(img, 420, 1180, 34, 0, rgb(0xf7c6d9), rgb(0xf2b632));
    daisy(img, 360, 940, 22, 40, rgb(0xfdfbf2), rgb(0xf2b632));
    daisy(img, 680, 920, 24, 12, rgb(0xfdfbf2), rgb(0xf2b632));
    return img;
}

// --- Reef ------------------------------------------------------------------------------------------

namespace {

// Builds a stalk from 12 straight pieces going up from `base`. `sway` is a phase in radians, and
// the sideways shift is multiplied by t, so the root stays at x while the tip can swing up to 30
// px.
void seaweed(Image& img, float x, float base, float height, float sway, float width, Rgba c) {
    const int segs = 12;
    std::vector<Vec2> path;
    for (int i = 0; i <= segs; ++i) {
        const float t = float(i) / segs;
        path.push_back({x + std::sin(t * 3.6f + sway) * 30 * t, base - height * t});
    }
    for (int i = 0; i < segs; ++i) {
        // The half thickness shrinks from the full width at the root to about 0.27 of it in the
        // last piece.
        const float w = width * (1 - 0.8f * float(i) / segs);
        const Vec2 a = path[size_t(i)], b = path[size_t(i + 1)];
        // The path only climbs, so b.y is the top of the box and a.y the bottom; a negative height
        // would turn the box inside out.
        fieldIn(img, int(std::min(a.x, b.x) - w - 2), int(b.y - w - 2), int(std::max(a.x, b.x) + w + 2), int(a.y + w + 2),
                [=](float px, float py) { return segmentDistance(px, py, a.x, a.y, b.x, b.y) - w; }, c, 1.2f);
    }
}

// A branching coral: each branch splits in two, thinner, until `depth` runs out.
void coral(Image& img, float x, float y, float len, float angle, float width, int depth, Rgba c) {
    // The sine is subtracted because rows count downwards; an angle of pi/2 grows straight up.
    const float ex = x + std::cos(angle) * len, ey = y - std::sin(angle) * len;
    fieldIn(img, int(std::min(x, ex) - width - 2), int(std::min(y, ey) - width - 2), int(std::max(x, ex) + width + 2),
            int(std::max(y, ey) + width + 2),
            [=](float px, float py) { return segmentDistance(px, py, x, y, ex, ey) - width; }, c, 1.2f);
    // The last branches get a pale round tip. A depth of 4 gives 31 branches and 16 tips, and each
    // extra level roughly doubles the work. The depth must not start negative, or this stop is
    // never met.
    if (depth == 0) {
        fieldIn(img, int(ex - width - 3), int(ey - width - 3), int(ex + width + 3), int(ey + width + 3),
                [=](float px, float py) { return std::hypot(px - ex, py - ey) - width * 1.15f; },
                lerp(c, rgb(0xffffff), 0.3f), 1.2f);
        return;
    }
    // The two children differ in angle and length, which keeps the coral from looking symmetrical.
    // After four splits a width of 10 is down to about 3.7.
    coral(img, ex, ey, len * 0.78f, angle + 0.42f, width * 0.78f, depth - 1, c);
    coral(img, ex, ey, len * 0.74f, angle - 0.38f, width * 0.78f, depth - 1, c);
}

// Three layers in a fixed order: the body, a highlight on its upper half, then a sand-coloured
// ellipse that hides the foot.
void rock(Image& img, float cx, float cy, float rx, float ry, Rgba c) {
    fieldIn(img, int(cx - rx - 4), int(cy - ry - 4), int(cx + rx + 4), int(cy + ry + 4),
            [=](float x, float y) {
                // The noise is read at picture coordinates, so each rock gets its own uneven
                // outline and a rock that is moved changes shape.
                const float wob = 4 * (fbm(x / 18, y / 18, 501, 2) - 0.5f);
                return ellipseDist(x, y, cx, cy, rx, ry, 0) + wob;
            },
            c, 1.2f);
    fieldIn(img, int(cx - rx), int(cy - ry), int(cx + rx), int(cy),
            [=](float x, float y) { return ellipseDist(x, y, cx - rx * 0.2f, cy - ry * 0.45f, rx * 0.5f, ry * 0.22f, -8); },
            rgb(0xffffff, 0.18f), 4);
    // Half buried: a drift of sand over its foot.
    fieldIn(img, int(cx - rx * 1.4f), int(cy), int(cx + rx * 1.4f), int(cy + ry + 10),
            [=](float x, float y) { return ellipseDist(x, y, cx, cy + ry * 0.85f, rx * 1.3f, ry * 0.4f, 0); },
            rgb(0xdbd0a6), 8);
}

// The outline is a radius that depends on the angle. The cosine of five times the angle peaks
// every 72 degrees, giving arms that reach r with valleys at 0.42 r: 34 and about 14 px for the
// larger one. Five whole waves fit the circle, so the jump in atan2 leaves no seam.
void starfish(Image& img, float cx, float cy, float r, float turn, Rgba c) {
    auto dist = [=](float x, float y) {
        const float a = std::atan2(y - cy, x - cx) - turn, d = std::hypot(x - cx, y - cy);
        const float k = 0.5f + 0.5f * std::cos(5 * a);
        return d - r * (0.42f + 0.58f * std::pow(k, 2.2f));
    };
    fieldIn(img, int(cx - r - 4), int(cy - r - 4), int(cx + r + 4), int(cy + r + 4), dist, c, 1.4f);
    // Adding 3 to the distance draws the same star 3 px smaller along each radius, which leaves
    // the base colour showing as a darker border.
    fieldIn(img, int(cx - r - 4), int(cy - r - 4), int(cx + r + 4), int(cy + r + 4),
            [=](float x, float y) { return dist(x, y) + 3; }, lerp(c, rgb(0xffe2b0), 0.3f), 2);
}

}  // namespace

Image reefWorld() {
    Image img(kW, kH);
    const Rgba shallow = rgb(0x9ddbd9), mid = rgb(0x6fc3d2), deep = rgb(0x58aec9);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float fx = float(x), fy = float(y), t = fy / kH;
            // Two gradients joined at half height; both give `mid` at t = 0.5, so no line shows
            // between them.
            Rgba c = t < 0.5f ? lerp(shallow, mid, t * 2) : lerp(mid, deep, (t - 0.5f) * 2);
            // Light rays slanting down from the surface, fading with depth.
            const float ray = std::pow(0.5f + 0.5f * std::sin((fx + fy * 0.35f) / 46 + 2 * fbm(fx / 200, 0.3f, 601, 2)), 6.0f);
            // The sixth power in `ray` leaves narrow bright bands, since a value of 0.5 falls to
            // about 0.016. The rays fade out completely by three quarters of the height.
            c = lerp(c, rgb(0xf4fff8), 0.16f * ray * (1 - smoothstep(0.0f, 0.75f, t)));
            // Caustic shimmer near the top.
            const float n = fbm(fx / 34, fy / 22, 631, 3);
            // Bright only where the noise is close to 0.5, which traces thin winding lines: 0.5
            // gives 1, while 0.4 already gives about 0.07.
            const float ridge = std::pow(1 - std::fabs(n * 2 - 1), 12.0f);
            c = lerp(c, rgb(0xffffff), 0.22f * ridge * (1 - smoothstep(0.0f, 0.3f, t)));
            c = times(c, 0.985f + 0.03f * fbm(fx / 6, fy / 6, 651, 2));
            c.a = 1;
            img.at(x, y) = c;
        }
    // Far-off reef, a darker band behind the sand.
    for (int y = 820; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float fx = float(x);
            const float top = 975 - 60 * fbm(fx / 90, 0.5f, 681, 3) - 30 * std::pow(std::fabs(std::sin(fx / 70)), 3.0f);
            img.blend(x, y, rgb(0x3f8fae, 0.55f), std::clamp(float(y) - top + 0.5f, 0.0f, 1.0f));
        }
    // The sand floor along the bottom, with ripples.
    const Rgba sand = rgb(0xe6dcb4), sandDeep = rgb(0xcfc49a);
    for (int y = 900; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float fx = float(x), fy = float(y);
            // The two waves keep the sand's edge between rows 986 and 1094, so starting the loop
            // at 900 cannot cut it off.
            const float top = 1040 + 36 * std::sin(fx / 130 + 0.6f) + 18 * std::sin(fx / 47);
            const float cover = std::clamp(fy - top + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            const float ripple = std::sin((fy * 0.8f + fx * 0.2f) / 6 + 6 * fbm(fx / 60, fy / 60, 671, 2));
            Rgba c = lerp(sand, sandDeep, 0.5f + 0.25f * ripple);
            // The sand is 12% darker at its far edge and reaches full brightness 40 px further
            // down.
            c = times(c, 1 - 0.12f * (1 - smoothstep(top, top + 40, fy)));
            img.blend(x, y, c, cover);
        }
    // Bubbles rising in a few columns.
    Random rnd(23);
    for (int i = 0; i < 70; ++i) {
        const float cx = rnd.uniform(0, kW), cy = rnd.uniform(0, 1000), r = rnd.uniform(2, 7);
        // Four in five bubbles of the middle third are dropped to keep it quiet. The extra draw
        // happens only for those, because && stops early, so moving these limits changes the
        // bubbles that come after.
        if (cy > kH / 3.0f && cy < 2 * kH / 3.0f && rnd.uniform(0, 1) < 0.8f) continue;
        fieldIn(img, int(cx - r - 2), int(cy - r - 2), int(cx + r + 2), int(cy + r + 2),
                [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - 0.9f; }, rgb(0xffffff, 0.55f));
        fieldIn(img, int(cx - r), int(cy - r), int(cx + r), int(cy + r),
                [=](float x, float y) { return std::hypot(x - cx + r * 0.35f, y - cy + r * 0.35f) - r * 0.25f; },
                rgb(0xffffff, 0.7f));
    }
    calmMiddle(img, 0.35f);

    // The top: the bright surface; the bottom: coral, weed, rocks and a starfish.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < kW; ++x) {
            // The wave lies between rows 5 and 31 and the fade ends 10 rows lower, so the 60 rows
            // of this loop hold all of it.
            const float wave = 18 + 8 * std::sin(float(x) / 40) + 5 * std::sin(float(x) / 13 + 1);
            img.blend(x, y, rgb(0xeefffa), 0.5f * (1 - smoothstep(wave - 14, wave + 10, float(y))));
        }
    // The roots sit at y = 1290, below the last row, so the stalks enter from the edge. Weed,
    // rocks, coral and starfish follow from back to front.
    seaweed(img, 30, 1290, 340, 0.2f, 13, rgb(0x3f9a5a));
    seaweed(img, 80, 1290, 250, 1.5f, 11, rgb(0x56b06a));
    seaweed(img, 660, 1290, 310, 2.4f, 13, rgb(0x3f9a5a));
    seaweed(img, 700, 1290, 230, 0.9f, 10, rgb(0x56b06a));
    rock(img, 560, 1150, 110, 70, rgb(0x6f8a9a));
    rock(img, 170, 1180, 90, 55, rgb(0x7c96a3));
    coral(img, 470, 1125, 52, kPi / 2 - 0.1f, 10, 4, rgb(0xb45ec2));
    coral(img, 250, 1140, 60, kPi / 2, 9, 4, rgb(0xff8a7a));
    coral(img, 620, 1110, 48, kPi / 2 + 0.2f, 8, 3, rgb(0xf2b632));
    coral(img, 120, 1100, 44, kPi / 2 - 0.25f, 7, 3, rgb(0xff9fb8));
    starfish(img, 340, 1215, 34, 0.3f, rgb(0xf28a3a));
    starfish(img, 690, 1240, 24, 1.0f, rgb(0xe8564a));
    return img;
}

namespace {

// A creature of `route` and `grade` as its own armature, scaled to `across` units, turned and mirrored.
Json creaturePicture(int route, int grade, float across, float turn, bool flip) {
    const Json c = route == 1 ? gardenCreature(grade) : reefCreature(grade);
    // Scaling by the longer side keeps the whole creature within `across`, whatever its
    // proportions.
    const float size = std::max(c["size"][0].get<float>(), c["size"][1].get<float>());
    Json parts = Json::array();
    // An invisible root part with a single rotation key holds the angle constant through the
    // animation. The creature is attached to it below, so it turns as a whole without changes to
    // its own parts.
    parts.push_back({{"name", "turn"}, {"shape", "none"}, {"pivot", Json::array({0, 0})},
                     {"anim", {{"idle", {{"rotation", {{"keys", Json::array({Json::array({0, turn})})}}}}}}}});
    Placement p;
    p.scale = across / size;
    p.flip = flip;
    p.parent = "turn";
    placeCreature(c, p, parts);
    // A square turned by 45 degrees is 1.41 times as wide, so a box of 1.5 times `across` holds
    // the creature at any turn.
    return {{"size", Json::array({across * 1.5f, across * 1.5f})},
            {"animations", {{"idle", {{"duration", 1}}}}},
            {"parts", parts}};
}

}  // namespace

void drawCreature(Image& img, int route, int grade, float across, float cx, float cy, float turn, bool flip) {
    img.armature(creaturePicture(route, grade, across, turn, flip), "idle", 0.1f, cx, cy);
}

Image toggleTile(const Image& world, int route) {
    // A busy corner of the world, halved, under the emblem; a rounded tile with a light rim.
    const int size = 240;
    // Both crops stay inside a 720 x 1280 world; the second ends exactly on its last row, 800 +
    // 480.
    Image tile = (route == 1 ? world.crop(0, 0, 480, 480) : world.crop(120, 800, 480, 480)).resized(size, size);
    tile.armature(routeBadge(route, false), "newAnimation", 0, size / 2.0f, size / 2.0f);
    const float r = 36;
    auto box = [=](float x, float y) { return roundedBox(x, y, size / 2.0f, size / 2.0f, size / 2.0f - 1, size / 2.0f - 1, r); };
    // The white line lies 3 to 9 px inside the edge and the ink line after it covers the outer 3.
    // Both follow the emblem, so they stay whole where it reaches them.
    tile.field([&](float x, float y) { return std::fabs(box(x, y) + 6) - 3; }, rgb(0xffffff, 0.85f));
    tile.field([&](float x, float y) { return std::fabs(box(x, y) + 1.5f) - 1.5f; }, rgb(0x1b1f2a));
    // Cutting the corners comes last, so it trims the ground, the emblem and both rims along one
    // edge.
    tile.mask([&](float x, float y) { return 0.5f - box(x, y); });
    return tile;
}

Image reel(const Image& world, int route) {
    // Five equal sections; the one k from the bottom holds grade k + 2. Every section has the same ground and
    // the same rim, and nothing is drawn on its first and last rows, so the strip repeats without a seam.
    const int cell = 160, n = 5;
    // The ground comes from the calmed part of the world, so the creatures stand out on it.
    Image sectionGround = world.crop(180, 520, 320, 320).resized(cell, cell);
    Image band(cell, cell);
    band.over(sectionGround, 0, 0);
    // Measuring from the nearer end makes the section symmetrical. Each end has 3 dark px, so two
    // stacked sections share a 6 px line.
    band.field([](float, float y) { return std::min(y, float(cell) - y) - 3; }, rgb(0x1b1f2a, 0.55f));
    band.field([](float, float y) { return std::fabs(std::min(y, float(cell) - y) - 5) - 1; }, rgb(0xffffff, 0.35f));
    for (int y = 0; y < cell; ++y)  // a cylinder's shading: darker towards the section's ends
        for (int x = 0; x < cell; ++x) {
            const float t = std::fabs(float(y) + 0.5f - cell / 2.0f) / (cell / 2.0f);
            // The brightness falls with the square of the distance from the centre, from 1 in the
            // middle to about 0.88 at the ends.
            band.at(x, y) = times(band.at(x, y), 1 - 0.12f * t * t);
            band.at(x, y).a = 1;
        }
    Image img(cell, cell * n);
    for (int k = 0; k < n; ++k) {
        // Rows count downwards while k counts upwards: k = 0 starts at row 640 with grade 2, and k
        // = 4 at row 0 with grade 6.
        const int top = (n - 1 - k) * cell;
        img.over(band, 0, top);
        const int grade = k + 2;
        // Each grade a little larger than the one below, as on the field.
        const float across = 70 + 8.0f * float(k);
        // Centred at 66 rather than 80 to leave space for the label. The largest creature, 102
        // across, reaches from 15 to 117 in its section.
        drawCreature(img, route, grade, across, cell / 2.0f, float(top) + 66, route == 1 ? 90 : 0, false);
        TextStyle lv;
        lv.size = 30;
        lv.outline = rgb(0x1a1410);
        lv.outlineWidth = 3;
        lv.shadow = 0.6f;
        const Image label = text("LV." + std::to_string(grade), lv);
        img.over(label, (cell - label.w()) / 2, top + cell - 12 - label.h());
    }
    return img;
}

Image bootPicture(const Image& garden, const Image& reefImg) {
    // The garden in the upper left, the reef in the lower right, meeting along a wavy shore with foam.
    Image img(kW, kH);
    // Negative on the garden's side, positive on the reef's. The line falls from y = 1080 at the
    // left edge to 200 at the right, before the waves are added.
    auto shore = [](float x, float y) {
        const float t = x / kW;
        const float line = 1080 - t * 880 + 26 * std::sin(x / 55) + 12 * std::sin(x / 21 + 1);
        return (y - line) * 0.86f;
    };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float d = shore(float(x) + 0.5f, float(y) + 0.5f);
            Rgba c = lerp(garden.at(x, y), reefImg.at(x, y), smoothstep(-1.5f, 1.5f, d));
            // Wet sand on the garden's edge, then surf on the water's.
            c = lerp(c, rgb(0xd8c89a), 0.85f * (1 - smoothstep(0, 26, -d)) * float(d < 0));
            // Bell curves centred at distances 4 and 22 into the water draw the surf and a fainter
            // second line. The base is negative on one side of each, which pow accepts because the
            // exponent is a whole number.
            c = lerp(c, rgb(0xffffff), 0.75f * std::exp(-std::pow((d - 4) / 5, 2.0f)));
            c = lerp(c, rgb(0xe8fbff), 0.35f * std::exp(-std::pow((d - 22) / 4, 2.0f)));
            c.a = 1;
            img.at(x, y) = c;
        }
    // Positions are chosen by hand to fall on each creature's own side of the shore, so moving the
    // shore means moving them too.
    drawCreature(img, 1, 2, 110, 120, 620, 60, false);
    drawCreature(img, 1, 3, 110, 250, 470, 20, false);
    drawCreature(img, 1, 1, 70, 70, 780, 80, false);
    drawCreature(img, 2, 2, 120, 560, 860, 0, true);
    drawCreature(img, 2, 3, 110, 640, 640, 0, false);
    drawCreature(img, 2, 4, 110, 330, 930, 0, false);
    return img;
}

Image reelBlur(const Image& reel) {
    // A vertical motion blur that wraps around, so the blurred strip tiles as the sharp one does.
    const int w = reel.w(), h = reel.h(), reach = 24;
    Image out(w, h);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            float r = 0, g = 0, b = 0;
            for (int d = -reach; d <= reach; ++d) {
                // C++ keeps the sign of a remainder, hence the second step: for row 0 and d = -24
                // in a strip of 800, -24 + 800 gives 776. Reading from the sharp strip and writing
                // to another keeps blurred rows out of later sums.
                const Rgba& c = reel.at(x, ((y + d) % h + h) % h);
                r += c.r;
                g += c.g;
                b += c.b;
            }
            const float n = float(2 * reach + 1);
            out.at(x, y) = Rgba{r / n, g / n, b / n, 1};
        }
    return out;
}

}  // namespace art
