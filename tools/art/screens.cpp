// The screens' pictures: buttons, bars, the slot frame, the countdown ring, the leaderboard, icons and the
// "watch an ad" mark, the words in both languages, and the routes' pictures, all in the HUD's palette
// (ink #1b1f2a, green #5bd45b, gold #ffd84a, red #e04a3a).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/art/art.h"
#include "tools/art/raster.h"
#include "tools/art/routes.h"

namespace art {

using namespace px;

namespace {

// Draws the interface's pictures from signed distances and saves them as PNG files. Most are
// layered from back to front: a shadow or ink silhouette first, then the same shape again with
// smaller insets, each layer leaving a border of the one beneath. One table of captions feeds both
// the catalogue, which lists names and sizes, and the writer, which makes the files, so the two
// must agree on size. The writer draws both worlds first, because the tiles, reels and boot
// picture are cut from them.
const Rgba kInk = rgb(0x1b1f2a);

// Signed distance of the union / difference of two shapes.
float unite(float a, float b) { return std::min(a, b); }
// Negating `b` swaps its inside and outside, so what remains is `a` wherever `b` is not. A point
// at -5 in `a` and -2 in `b` gives max(-5, 2) = 2 and counts as outside.
float cut(float a, float b) { return std::max(a, -b); }

// --- Buttons and panels ------------------------------------------------------------------------

// A big rounded button: a shadow, an ink outline, a darker lip under the face and a gloss across its top.
// Its look changes only with y between the corners, so it slices cleanly.
Image button(int w, int h, float r, Rgba face) {
    Image img(w, h);
    // The body stops 9 px above the lower edge but only 3 px below the upper one, which leaves
    // space for the shadow 6 px further down. At a height of 120 the body spans 3 to 111 and the
    // lip is 12 px.
    const float cx = w / 2.0f, top = 3, bottom = float(h) - 9, lip = std::round(float(h) * 0.1f);
    const float cy = (top + bottom) / 2, hw = cx - 3, hh = (bottom - top) / 2;
    img.field([&](float x, float y) { return roundedBox(x, y, cx, cy + 6, hw, hh, r); }, rgb(0x10131a, 0.35f), 3);
    img.field([&](float x, float y) { return roundedBox(x, y, cx, cy, hw, hh, r); }, kInk, 1.2f);
    img.field([&](float x, float y) { return roundedBox(x, y, cx, cy, hw - 3, hh - 3, r - 3); }, times(face, 0.72f), 1.2f);
    // Raising the centre by half a lip and shortening the half height by the same keeps the top
    // edge in place and lifts the bottom one. At a height of 120 the face spans 6 to 96 over a
    // darker layer that goes on to 108, and those 12 px form the lip.
    img.paint([&](float x, float y) { return roundedBox(x, y, cx, cy - lip / 2, hw - 3, hh - 3 - lip / 2, r - 3); },
              [&](float, float y) { return lerp(lerp(face, rgb(0xffffff), 0.18f), face, smoothstep(top, bottom - lip, y)); },
              1.2f);
    // The gloss covers the face's upper half and fades to nothing at its lower end. Its corner
    // radius is limited to half its height, as a larger one would not fit the box: here 20.5
    // instead of 24.
    const float gTop = top + 7, gBottom = cy - lip / 2;
    img.paint([&](float x, float y) {
        return roundedBox(x, y, cx, (gTop + gBottom) / 2, hw - 12, (gBottom - gTop) / 2, std::min(r - 10, (gBottom - gTop) / 2));
    },
              [&](float, float y) { return rgb(0xffffff, 0.32f * (1 - smoothstep(gTop, gBottom, y))); }, 1.5f);
    return img;
}

Image panelFrame(int w, int h, float r, Rgba fill, Rgba rim, float alpha) {
    Image img(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f, hw = cx - 1, hh = cy - 1;
    // Every layer takes the same amount off the half sizes and the radius, which keeps the corners
    // concentric. The innermost takes 9, so `r` has to be larger than that.
    img.field([&](float x, float y) { return roundedBox(x, y, cx, cy, hw, hh, r); }, kInk, 1.2f);
    img.paint([&](float x, float y) { return roundedBox(x, y, cx, cy, hw - 4, hh - 4, r - 4); },
              [&](float, float y) {
                  // The fill starts slightly lighter at the top and reaches its own colour 1.5
                  // corner radii down. The alpha is set after the mix, so the caller's `alpha`
                  // alone decides it.
                  Rgba c = lerp(lerp(fill, rgb(0xffffff), 0.08f), fill, smoothstep(0, r * 1.5f, y));
                  c.a = alpha;
                  return c;
              },
              1.2f);
    img.field([&](float x, float y) { return std::fabs(roundedBox(x, y, cx, cy, hw - 9, hh - 9, r - 9)) - 1; }, rim, 1.2f);
    return img;
}

Image bar(int w, int h, float r, Rgba face) {
    Image img(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f, hw = cx - 1, hh = cy - 1;
    img.field([&](float x, float y) { return roundedBox(x, y, cx, cy, hw, hh, r); }, times(face, 0.55f), 1.2f);
    img.paint([&](float x, float y) { return roundedBox(x, y, cx, cy, hw - 2, hh - 2, r - 2); },
              [&](float, float y) { return lerp(lerp(face, rgb(0xffffff), 0.25f), times(face, 0.85f), y / float(h)); }, 1.2f);
    // A thin gloss above the middle. Its radius equals its half height, which gives it fully round
    // ends.
    img.field([&](float x, float y) { return roundedBox(x, y, cx, cy - hh * 0.45f, hw - r * 0.6f, hh * 0.22f, hh * 0.22f); },
              rgb(0xffffff, 0.45f), 1.5f);
    return img;
}

Image barFrame() {
    const int w = 520, h = 48;
    Image img(w, h);
    const float cx = w / 2.0f, cy = h / 2.0f;
    img.field([&](float x, float y) { return roundedBox(x, y, cx, cy, cx - 1, cy - 1, 20); }, kInk, 1.2f);
    img.field([&](float x, float y) { return roundedBox(x, y, cx, cy, cx - 4, cy - 4, 17); }, rgb(0x3a4357), 1.2f);
    // The groove measures 504 x 32, so the 500 x 30 bar fits in it with 2 px to spare at the sides
    // and 1 px above and below.
    img.paint([&](float x, float y) { return roundedBox(x, y, cx, cy, 252, 16, 14); },
              [&](float, float y) { return lerp(rgb(0x0c0f15), rgb(0x262c3b), smoothstep(8, 40, y)); }, 1.2f);
    return img;
}

// The slot machine's face: three windows 160 x 160 with their tops at y = 50, left edges at x = 30, 210, 390.
Image reelFrame() {
    const int w = 600, h = 260, win = 160, wy = 50;
    // The windows span 30 to 190, 220 to 380 and 410 to 570, with 30 px between them as well. Each
    // is as large as one section of the reel strip.
    const int wx[3] = {30, 220, 410};  // three windows evenly spaced, 30 px from either side
    Image img(w, h);
    auto outer = [&](float x, float y) { return roundedBox(x, y, w / 2.0f, h / 2.0f, w / 2.0f - 2, h / 2.0f - 2, 34); };
    // Distance to the nearest of the three windows. `grow` widens the box and its corner radius
    // together, so the trims drawn with 9, 6 and 1.5 follow the opening evenly.
    auto window = [&](float x, float y, float grow) {
        float d = 1e9f;
        for (int i = 0; i < 3; ++i)
            d = std::min(d, roundedBox(x, y, float(wx[i]) + win / 2.0f, wy + win / 2.0f, win / 2.0f + grow, win / 2.0f + grow, 10 + grow));
        return d;
    };
    img.field(outer, kInk, 1.2f);
    img.paint([&](float x, float y) { return outer(x, y) + 4; },
              [&](float, float y) { return lerp(rgb(0xf0604a), rgb(0xb82e28), smoothstep(0, float(h), y)); }, 1.2f);
    img.field([&](float x, float y) { return std::fabs(outer(x, y) + 12) - 2.5f; }, rgb(0xffd84a, 0.9f), 1.2f);
    // Gold trim round each window, then the windows cut out.
    img.field([&](float x, float y) { return window(x, y, 9); }, kInk, 1.2f);
    img.paint([&](float x, float y) { return window(x, y, 6); },
              [&](float, float y) { return lerp(rgb(0xffe98a), rgb(0xe09a1e), smoothstep(wy - 6, wy + win + 6, y)); }, 1.2f);
    img.field([&](float x, float y) { return window(x, y, 1.5f); }, kInk, 1.2f);
    // Clears the openings, keeping a soft edge one pixel wide. It has to follow the trims, which
    // were painted across the windows, and precede the shading, which it would otherwise erase.
    img.mask([&](float x, float y) { return std::clamp(window(x, y, 0) + 0.5f, 0.0f, 1.0f); });
    // Inside the windows: shading that makes each reel read as a turning drum, clear across its middle.
    for (int y = wy; y < wy + win; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = window(float(x) + 0.5f, float(y) + 0.5f, 0);
            // Pixels on the frame are skipped, so the shading stays within the openings.
            if (d >= 0) continue;
            // Zero at the pay line, y = 130, and close to 1 at the top and bottom of a window.
            // Cubed below, it darkens by only about 7% halfway out and by up to 55% at the ends.
            const float t = std::fabs(float(y) + 0.5f - (wy + win / 2.0f)) / (win / 2.0f);
            img.blend(x, y, rgb(0x10131a), 0.55f * std::pow(t, 3.0f) * std::clamp(-d, 0.0f, 1.0f));
        }
    // Lamps along the top and bottom edges, and pointers at the pay line.
    for (int i = 0; i < 11; ++i) {
        // Eleven lamps from x = 55 to 545, evenly spaced and symmetrical about the centre at 300.
        const float lx = 55 + float(i) * 49;
        for (float ly : {25.0f, 235.0f}) {
            img.field([&](float x, float y) { return std::hypot(x - lx, y - ly) - 7; }, kInk, 1.2f);
            img.field([&](float x, float y) { return std::hypot(x - lx, y - ly) - 5; }, i % 2 ? rgb(0xfff4c0) : rgb(0xffd84a), 1.2f);
            img.field([&](float x, float y) { return std::hypot(x - lx + 1.5f, y - ly + 1.5f) - 1.8f; }, rgb(0xffffff), 1);
        }
    }
    for (int side = 0; side < 2; ++side) {
        // `dir` makes u grow inwards from either side, so one formula draws both pointers.
        const float x0 = side == 0 ? 6 : float(w) - 6, dir = side == 0 ? 1.0f : -1.0f;
        auto tri = [=](float x, float y) {
            const float u = (x - x0) * dir, v = std::fabs(y - 130);
            // Three limits cut out the triangle: its base at the frame's side, its tip 18 px in,
            // and sides that narrow from a half height of 12.6 to zero.
            return std::max({-u, u - 18, v - (18 - u) * 0.7f});
        };
        img.field([&](float x, float y) { return tri(x, y) - 2; }, kInk, 1.2f);
        img.field(tri, rgb(0xffd84a), 1.2f);
    }
    return img;
}

Image ringBack() {
    Image img(300, 300);
    const float c = 150;
    auto d = [=](float x, float y) { return std::hypot(x - c, y - c); };
    img.field([&](float x, float y) { return d(x, y) - 148; }, rgb(0x1b1f2a, 0.85f), 1.2f);
    // The groove runs from radius 114 to 146. The band drawn in the ring's fill picture has to
    // stay within it.
    img.field([&](float x, float y) { return std::fabs(d(x, y) - 130) - 16; }, rgb(0x0c0f15, 0.9f), 1.2f);
    img.field([&](float x, float y) { return std::fabs(d(x, y) - 147) - 1.5f; }, rgb(0xffffff, 0.35f), 1.2f);
    img.field([&](float x, float y) { return d(x, y) - 108; }, rgb(0x262c3b, 0.9f), 1.2f);
    return img;
}

// The countdown's ring, drawn radially by the engine: a gold band over the back's groove.
Image ringFill() {
    Image img(300, 300);
    const float c = 150;
    auto d = [=](float x, float y) { return std::hypot(x - c, y - c); };
    // The band covers radii 116 to 144, leaving 2 px of the groove visible on each side. Both
    // pictures are 300 x 300 with the same centre, so they line up when laid over each other.
    img.paint([&](float x, float y) { return std::fabs(d(x, y) - 130) - 14; },
              [&](float x, float y) { return lerp(rgb(0xfff0a0), rgb(0xf2a21e), smoothstep(118, 144, d(x, y))); }, 1.2f);
    img.field([&](float x, float y) { return std::fabs(d(x, y) - 121) - 1.2f; }, rgb(0xffffff, 0.6f), 1.2f);
    return img;
}

// A round badge centred in a square picture: a soft drop shadow `drop` px below, an ink rim and a
// face of radius `r` - `rim` shaded from `top` at y0 to `bottom` at y1.
void roundBadge(Image& img, float r, float drop, float rim, Rgba top, Rgba bottom, float y0, float y1) {
    // The centre is taken from the width alone, so the picture has to be square.
    const float c = float(img.w()) / 2, face = r - rim;
    // `drop` sets both how far the shadow falls and how soft it is. The picture must hold half its
    // size plus `r` and `drop`.
    img.field([&](float x, float y) { return std::hypot(x - c, y - c - drop) - r; }, rgb(0x10131a, 0.35f), drop);
    img.field([&](float x, float y) { return std::hypot(x - c, y - c) - r; }, kInk, 1.2f);
    img.paint([&](float x, float y) { return std::hypot(x - c, y - c) - face; },
              [&](float, float y) { return lerp(top, bottom, smoothstep(y0, y1, y)); }, 1.2f);
}

// Drawn at the size of its hit box, the badge filling it.
Image closeButton() {
    Image img(96, 96);
    const float c = 48;
    // The shadow's edge lies at 48 + 3 + 44 = 95, just inside the 96 px picture, so a larger badge
    // or drop would be cut off.
    roundBadge(img, 44, 3, 3, rgb(0xf27a68), rgb(0xc8382c), 8, 88);
    // Two crossing strokes with a half thickness of 6 and round ends; the ink copy below is 3 px
    // larger all round.
    auto cross = [=](float x, float y) {
        return std::min(segmentDistance(x, y, c - 16, c - 16, c + 16, c + 16), segmentDistance(x, y, c - 16, c + 16, c + 16, c - 16)) - 6;
    };
    img.field([&](float x, float y) { return cross(x, y) - 3; }, kInk, 1.2f);
    img.field(cross, rgb(0xffffff), 1.2f);
    return img;
}

Image toggleSwitch(bool on) {
    const int w = 120, h = 64;
    Image img(w, h);
    const float cy = 32;
    // The radius follows the half height, so the ends stay fully round at any `grow`; 0 is the ink
    // silhouette and -3 the coloured track.
    auto pill = [&](float x, float y, float grow) { return roundedBox(x, y, 60, cy, 57 + grow, 28 + grow, 28 + grow); };
    img.field([&](float x, float y) { return pill(x, y, 0); }, kInk, 1.2f);
    const Rgba track = on ? rgb(0x5bd45b) : rgb(0x8b93a7);
    img.paint([&](float x, float y) { return pill(x, y, -3); },
              [&](float, float y) { return lerp(times(track, 0.8f), lerp(track, rgb(0xffffff), 0.1f), smoothstep(8, 56, y)); }, 1.2f);
    // The knob's two positions mirror each other about the middle at x = 60.
    const float kx = on ? 88 : 32;
    img.field([&](float x, float y) { return std::hypot(x - kx, y - cy - 2) - 22; }, rgb(0x10131a, 0.3f), 2);
    img.field([&](float x, float y) { return std::hypot(x - kx, y - cy) - 22; }, kInk, 1.2f);
    img.paint([&](float x, float y) { return std::hypot(x - kx, y - cy) - 19.5f; },
              [&](float, float y) { return lerp(rgb(0xffffff), rgb(0xdfe4ee), smoothstep(12, 52, y)); }, 1.2f);
    return img;
}

// A white glyph with an ink outline, from its signed distance.
Image glyph(int size, const std::function<float(float, float)>& d) {
    Image img(size, size);
    // Subtracting from the distance grows the shape: the shadow by 3.5 px, moved down 1.5, and the
    // ink by 3. A glyph therefore needs at least 3 px free around it, and about 6 below.
    img.field([&](float x, float y) { return d(x, y - 1.5f) - 3.5f; }, rgb(0x10131a, 0.35f), 2);
    img.field([&](float x, float y) { return d(x, y) - 3; }, kInk, 1.2f);
    img.field(d, rgb(0xffffff), 1.2f);
    return img;
}

Image iconMusic() {
    return glyph(64, [](float x, float y) {
        // Dividing x by 1.25 widens a circle of radius 6.5 into a note head about 8 px to each
        // side. The stems at 26 and 50 stand just inside the heads' right edges, so the parts
        // join.
        auto head = [](float x, float y, float cx, float cy) { return std::hypot((x - cx) / 1.25f, y - cy) - 6.5f; };
        float d = unite(head(x, y, 19, 47), head(x, y, 43, 41));
        d = unite(d, segmentDistance(x, y, 26, 46, 26, 15) - 2.6f);
        d = unite(d, segmentDistance(x, y, 50, 40, 50, 9) - 2.6f);
        d = unite(d, segmentDistance(x, y, 26, 15, 50, 9) - 5.0f);  // the beam
        return d;
    });
}

Image iconPause() {
    return glyph(64, [](float x, float y) { return unite(roundedBox(x, y, 23, 32, 6, 17, 2), roundedBox(x, y, 41, 32, 6, 17, 2)); });
}

// A left arrow: back to the menu.
Image iconBack() {
    return glyph(64, [](float x, float y) {
        // The shaft starts at x = 22, well inside the head, which ends at 34; the overlap hides
        // the joint.
        const float shaft = roundedBox(x, y, 36, 32, 14, 4.5f, 2);
        // A triangle with its tip at x = 12, opening by 0.9 px on each side for every pixel to the
        // right, up to a half height of 19.8.
        const float head = std::max(std::fabs(y - 32) - (x - 12) * 0.9f, x - 34);
        return unite(shaft, head);
    });
}

Image iconSound() {
    return glyph(64, [](float x, float y) {
        const float box = roundedBox(x, y, 15, 32, 6, 8, 2);
        // The half height grows from 8 at x = 13 to 23 at x = 33, and the first two limits cut it
        // off at those ends.
        const float cone = std::max({x - 33, 13 - x, std::fabs(y - 32) - (8 + (x - 13) * 0.75f)});
        float d = unite(box, cone);
        // Each sound wave is a ring around (30, 32) intersected with a wedge that opens to the
        // right, so only an arc in front of the cone remains.
        for (float r : {12.0f, 22.0f}) {
            const float arc = std::fabs(std::hypot(x - 30, y - 32) - r) - 2.4f;
            const float wedge = std::max(30 - x, std::fabs(y - 32) - (x - 30) * 1.1f);
            d = unite(d, std::max(arc, wedge));
        }
        return d;
    });
}

Image iconVibration() {
    return glyph(64, [](float x, float y) {
        // The screen is cut out of the body, and the glyph's ink layer then shows through the
        // opening.
        const float phone = cut(roundedBox(x, y, 32, 32, 11, 19, 4), roundedBox(x, y, 32, 30, 6.5f, 12, 1));
        float d = phone;
        // `side` mirrors a four-stroke zigzag about the middle: it alternates between x = 13 and 9
        // on the left, and between 51 and 55 on the right.
        for (float side : {-1.0f, 1.0f}) {
            const float bx = 32 + side * 19;
            const float zig = segmentDistance(x, y, bx, 18, bx + side * 4, 24);
            const float zag = segmentDistance(x, y, bx + side * 4, 24, bx, 30);
            const float zig2 = segmentDistance(x, y, bx, 30, bx + side * 4, 36);
            const float zag2 = segmentDistance(x, y, bx + side * 4, 36, bx, 42);
            d = unite(d, std::min({zig, zag, zig2, zag2}) - 1.8f);
        }
        return d;
    });
}

Image iconSettings() {
    return glyph(64, [](float x, float y) {
        const float a = std::atan2(y - 32, x - 32), r = std::hypot(x - 32, y - 32);
        // Eight whole waves around the circle give eight teeth and hide the jump in atan2.
        const float teeth = 0.5f + 0.5f * std::cos(8 * a);
        // The smoothstep flattens the wave into teeth with level tops and gaps: radius 17 between
        // teeth and 22.5 on them, with steep sides.
        const float gear = r - (17 + 5.5f * smoothstep(0.25f, 0.6f, teeth));
        return cut(gear, r - 7);
    });
}

Image lockIcon() {
    Image img(64, 64);
    // The upper part of a ring of radius 12. The legs stand at 32 - 12 and 32 + 12 with the same
    // half thickness, so the arc runs into them without a step.
    auto shackle = [](float x, float y) {
        const float arc = std::fabs(std::hypot(x - 32, y - 26) - 12) - 3.5f;
        return std::max(arc, y - 30);
    };
    auto legs = [](float x, float y) {
        return std::min(segmentDistance(x, y, 20, 26, 20, 32), segmentDistance(x, y, 44, 26, 44, 32)) - 3.5f;
    };
    auto shape = [&](float x, float y) { return std::min(shackle(x, y), legs(x, y)); };
    auto body = [](float x, float y) { return roundedBox(x, y, 32, 42, 18, 14, 5); };
    // One outline goes round the union of shackle and body, so no ink line appears between them.
    img.field([&](float x, float y) { return std::min(shape(x, y), body(x, y)) - 3; }, kInk, 1.2f);
    img.paint(shape, [](float, float y) { return lerp(rgb(0xe6e9f0), rgb(0x9aa2b4), smoothstep(10, 32, y)); }, 1.2f);
    // The body is painted after the shackle and starts at y = 28, which hides the ends of the
    // legs.
    img.paint(body, [](float, float y) { return lerp(rgb(0xffe98a), rgb(0xe09a1e), smoothstep(28, 56, y)); }, 1.2f);
    img.field([](float x, float y) {
        return std::min(std::hypot(x - 32, y - 39) - 4, roundedBox(x, y, 32, 45, 1.8f, 5, 1));
    },
              kInk, 1.2f);
    return img;
}

// The "watch an ad" sign: a gold disc with a play triangle and "AD" beneath it.
Image adMark() {
    Image img(64, 64);
    const float c = 32;
    roundBadge(img, 30, 2, 3, rgb(0xfff0a0), rgb(0xf2b632), 6, 58);
    auto play = [](float x, float y) {
        const float u = x - 26, v = std::fabs(y - 24);
        // A triangle pointing right, 17 px long with a half height of 9.9 at its base; the final
        // 1.5 makes it slightly larger.
        return std::max({-u, u - 17, v - (17 - u) * 0.58f}) - 1.5f;
    };
    img.field([&](float x, float y) { return play(x, y) - 2.5f; }, kInk, 1.2f);
    img.field(play, rgb(0xffffff), 1.2f);
    TextStyle s;
    s.size = 15;
    // Giving both ends of the gradient the same colour makes the small letters flat ink.
    s.top = s.bottom = kInk;
    s.outlineWidth = 1;
    s.outline = kInk;
    s.shadow = 0;
    const Image ad = text("AD", s);
    img.over(ad, int(c) - ad.w() / 2, 41);
    return img;
}

// A single translucent colour throughout, so it can be stretched to any size without showing.
Image shadeSheet() { return Image(16, 16, rgb(0x10131a, 0.62f)); }

// The burst behind a moment's word (level up, new best, a world unlocked): twelve golden rays
// round a white glow, fading to nothing at the rim so it can grow and fade without an edge.
Image burst() {
    const int n = 256;
    Image img(n, n);
    const float c = n / 2.0f;
    img.paint(
        [&](float x, float y) {
            const float dx = x - c, dy = y - c;
            const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            // A ray's half width narrows towards its tip; between rays the field is outside.
            const float k = std::fmod(a / (2 * kPi) * 12 + 12.5f, 1.0f) - 0.5f;
            // `k` is the position within one twelfth of the circle, from -0.5 to 0.5 with the ray
            // at 0. The 12.5 keeps the argument of fmod positive, since the angle's part runs from
            // -6 to 6, and centres a ray on angle zero. The half width is a share of that slice:
            // 0.3 at the centre and 0.09 at the rim.
            const float halfWidth = 0.3f * (1 - 0.7f * r / c);
            // Multiplying by the slice's arc length, 2 pi r / 12, turns the share into pixels, so
            // the edge is equally soft near the centre and far out. The second limit ends the rays
            // 2 px before the picture does.
            return std::max((std::fabs(k) - halfWidth) * 2 * kPi * r / 12, r - (c - 2));
        },
        [&](float x, float y) {
            const float r = std::hypot(x - c, y - c) / c;
            return rgb(0xffd84a, 0.9f * (1 - smoothstep(0.45f, 1.0f, r)));
        },
        1.5f);
    // The glow's alpha reaches zero exactly at its own radius, so its disc leaves no edge over the
    // rays.
    img.paint([&](float x, float y) { return std::hypot(x - c, y - c) - c * 0.42f; },
              [&](float x, float y) {
                  const float r = std::hypot(x - c, y - c) / (c * 0.42f);
                  return rgb(0xfffbe0, 0.9f * (1 - smoothstep(0.0f, 1.0f, r)));
              },
              2.0f);
    return img;
}

// --- Words ---------------------------------------------------------------------------------------

enum class Look { Button, Calm, Title, Label };

// `name` becomes the file's stem, `en` and `cn` are the words drawn, and `look` picks the letter
// style only. The picture's size depends on the name's ending instead.
struct Caption {
    const char* name;
    const char* en;
    const char* cn;
    Look look;
};

// A row added here yields two files, one for each language, and one catalogue entry. Names must be
// unique, or the later row overwrites the earlier one's files.
const Caption kCaptions[] = {
    {"loading", "Loading...", "加载中...", Look::Label},
    {"play", "PLAY", "开始", Look::Button},
    {"worlds", "WORLDS", "选择世界", Look::Button},
    {"settings", "SETTINGS", "设置", Look::Button},
    {"worlds_title", "Choose a World", "选择世界", Look::Title},
    {"settings_title", "Settings", "设置", Look::Title},
    {"spin", "LUCKY SPIN", "幸运转一转", Look::Button},
    {"revive", "REVIVE", "复活", Look::Button},
    {"no_thanks", "No thanks", "不用了", Look::Calm},
    {"triple", "x3 SCORE", "三倍得分", Look::Button},
    {"continue", "CONTINUE", "继续", Look::Button},
    {"revive_title", "Second Chance?", "再来一次？", Look::Title},
    {"end_title", "Run Over", "本局结束", Look::Title},
    {"score", "SCORE", "得分", Look::Label},
    {"best", "BEST", "最佳", Look::Label},
    {"music", "Music", "音乐", Look::Label},
    {"sound", "Sound", "音效", Look::Label},
    {"vibration", "Vibration", "振动", Look::Label},
    {"garden", "Garden", "花园", Look::Label},
    {"reef", "Reef", "珊瑚礁", Look::Label},
    {"leaderboard", "LEADERBOARD", "排行榜", Look::Title},
    {"kill", "KILL", "击杀", Look::Label},
    {"kills", "KILLS", "击杀", Look::Label},
    {"tap", "TAP!", "点击！", Look::Button},
    {"incoming_title", "BIG ONES INCOMING!", "大家伙来了！", Look::Title},
    {"paused_title", "Paused", "暂停", Look::Title},
    {"resume", "RESUME", "继续", Look::Button},
    {"end_run", "END RUN", "结束本局", Look::Button},
    {"levelup_title", "LEVEL UP!", "升级！", Look::Title},
    {"new_best", "NEW BEST!", "新纪录！", Look::Title},
    {"start_level", "START LEVEL", "起始等级", Look::Label},
    {"unlocked_title", "WORLD UNLOCKED!", "新世界解锁！", Look::Title},
};

// Checking the length first keeps size() - 6 from wrapping round on short names, and also rejects
// a name that is nothing but the suffix.
bool isTitle(const std::string& name) { return name.size() > 6 && name.compare(name.size() - 6, 6, "_title") == 0; }

// Fields a look does not set keep the defaults of TextStyle. The sizes are a starting point, since
// the caption is fitted to its picture afterwards.
TextStyle styleFor(Look look, bool chinese) {
    TextStyle s;
    s.font = chinese ? kChineseFont : kLatinFont;
    s.bold = chinese;
    switch (look) {
        case Look::Button:
            s.size = 64;
            s.bottom = rgb(0xe4ecff);
            s.outlineWidth = 6;
            break;
        case Look::Calm:
            s.size = 52;
            s.top = rgb(0xf2f4f8);
            s.bottom = rgb(0xd2d8e4);
            s.outlineWidth = 4;
            s.shadow = 0.3f;
            break;
        case Look::Title:
            s.size = 80;
            s.top = rgb(0xfff2a8);
            s.bottom = rgb(0xf2b632);
            s.outline = rgb(0x7a2e0e);
            s.outlineWidth = 7;
            break;
        case Look::Label:
            s.size = 56;
            s.outlineWidth = 5;
            break;
    }
    return s;
}

// A caption centred on a transparent picture, as large as its margins allow.
Image caption(const std::string& words, const TextStyle& style, int w, int h, int margin) {
    Image img(w, h);
    // With a margin of 6, words in a 300 x 80 picture get a box of 288 x 68.
    const Image t = fitted(words, style, w - 2 * margin, h - 2 * margin);
    img.over(t, (w - t.w()) / 2, (h - t.h()) / 2);
    return img;
}

Image logo(bool chinese) {
    const int w = 560, h = 300;
    Image img(w, h);
    TextStyle name;
    name.font = chinese ? kChineseFont : kLatinFont;
    name.bold = chinese;
    name.size = chinese ? 130 : 170;
    name.top = rgb(0xfff2a0);
    name.bottom = rgb(0xf28a1c);
    name.outline = rgb(0x5a1e0a);
    name.outlineWidth = chinese ? 9 : 11;
    name.shadow = 0;
    // The name is drawn twice: a white copy with an outline 7 px wider lies behind the coloured
    // one and shows as a white border. The copy is made before the rim's own settings, so it
    // shares the font, weight and size.
    TextStyle rim = name;
    rim.outline = rgb(0xffffff);
    rim.outlineWidth = name.outlineWidth + 7;
    rim.top = rim.bottom = rgb(0xffffff);
    rim.shadow = 0.6f;
    const std::string words = chinese ? "吞吞进化" : "Quorl";
    const int boxW = w - 40, boxH = chinese ? 170 : 210;
    const Image back = fitted(words, rim, boxW, boxH);
    // Shows how far the fitting shrank the white copy. The coloured name has to shrink by the same
    // factor; fitted on its own, its thinner outline would give it a different scale and the
    // letters would not line up. At 0.8, size 170 becomes 136 and the outline 11 becomes 8.8.
    const float k = float(back.h()) / float(text(words, rim).h());
    name.size = int(std::lround(float(name.size) * k));
    name.outlineWidth *= k;
    const Image front = text(words, name);
    // The Latin name is centred and raised 6 px. The Chinese one starts at 40, leaving a strip
    // below for the Latin line.
    const int ty = chinese ? 40 : (h - back.h()) / 2 - 6;
    const Image shadow = back.tinted([](float, float, Rgba) { return rgb(0x10131a, 0.5f); });
    img.over(shadow, (w - back.w()) / 2, ty + 8, 0.6f);
    img.over(back, (w - back.w()) / 2, ty);
    // Centres the coloured name on the white one, then lifts it slightly because only the white
    // copy has a text shadow. At k = 1 the lift is 0.6 * 7 / 2 = 2.1, rounded to 2.
    img.over(front, (w - front.w()) / 2, ty + (back.h() - front.h()) / 2 - int(std::lround(rim.shadow * 7 * k / 2)));
    // A bug and a fish at the name's corners: the game's two worlds.
    drawCreature(img, 1, 2, 96, 62, 62, 35, false);
    drawCreature(img, 2, 2, 112, 494, 236, 0, true);
    if (chinese) {
        TextStyle small;
        small.size = 46;
        small.outlineWidth = 5;
        const Image latin = text("Quorl", small);
        // The fitted name is at most 170 px high, so this line starts no lower than 216 and has at
        // least 84 px left.
        img.over(latin, (w - latin.w()) / 2, ty + back.h() + 6);
    }
    return img;
}

// Used for the pictures with transparent areas; the worlds, reels and boot picture, opaque
// throughout, call the image's own save with false instead.
void save(const Image& img, const std::filesystem::path& file) { img.save(file, true); }

}  // namespace

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid. Sizes are written out by hand here and must match what the drawing functions
// produce.
const std::vector<CataloguePicture>& screenCatalogue() {
    static const std::vector<CataloguePicture> list = [] {
        std::vector<CataloguePicture> l = {
            {"Art/Routes/menu1", 720, 1280, false},        {"Art/Routes/menu2", 720, 1280, false},
            {"Art/Routes/toggle1", 240, 240, false},       {"Art/Routes/toggle2", 240, 240, false},
            {"Art/Routes/reel1", 160, 800, false},         {"Art/Routes/reel2", 160, 800, false},
            {"Art/Routes/reel1_blur", 160, 800, false},    {"Art/Routes/reel2_blur", 160, 800, false},
            {"Art/UI/Screens/boot_bg", 720, 1280, false},  {"Art/UI/Screens/button_green", 400, 120, false},
            {"Art/UI/Screens/button_blue", 400, 120, false}, {"Art/UI/Screens/button_orange", 400, 120, false},
            {"Art/UI/Screens/button_grey", 300, 100, false}, {"Art/UI/Screens/ad_mark", 64, 64, false},
            {"Art/UI/Screens/bar_frame", 520, 48, false},  {"Art/UI/Screens/bar_fill", 500, 30, false},
            {"Art/UI/Screens/reel_frame", 600, 260, false}, {"Art/UI/Screens/ring_bg", 300, 300, false},
            {"Art/UI/Screens/ring_fill", 300, 300, false}, {"Art/UI/Screens/board", 640, 620, false},
            {"Art/UI/Screens/row", 600, 70, false},        {"Art/UI/Screens/row_player", 600, 70, false},
            {"Art/UI/Screens/close", 96, 96, false},       {"Art/UI/Screens/switch_on", 120, 64, false},
            {"Art/UI/Screens/switch_off", 120, 64, false}, {"Art/UI/Screens/icon_music", 64, 64, false},
            {"Art/UI/Screens/icon_sound", 64, 64, false},  {"Art/UI/Screens/icon_vibration", 64, 64, false},
            {"Art/UI/Screens/icon_settings", 64, 64, false}, {"Art/UI/Screens/icon_pause", 64, 64, false}, {"Art/UI/Screens/icon_back", 64, 64, false}, {"Art/UI/Screens/lock", 64, 64, false},
            {"Art/UI/Screens/shade", 16, 16, false},       {"Art/UI/Screens/burst", 256, 256, false},       {"Art/UI/Text/logo", 560, 300, true},
        };
        for (const Caption& c : kCaptions) {
            const bool title = isTitle(c.name);
            // One entry without a language suffix stands for both files of a caption. The size
            // rule, 480 x 100 for titles and 300 x 80 otherwise, is repeated in the writer and has
            // to change in both places.
            l.push_back({std::string("Art/UI/Text/") + c.name, title ? 480 : 300, title ? 100 : 80, true});
        }
        return l;
    }();
    return list;
}

void writeScreenPictures(const std::filesystem::path& assets) {
    const auto art = assets / "Art";
    // Each world is drawn once and handed on, so the tiles, reels and boot picture match the menu
    // backgrounds pixel for pixel.
    const Image garden = gardenWorld(), reefWorldImg = reefWorld();
    garden.save(art / "Routes/menu1.png", false);
    reefWorldImg.save(art / "Routes/menu2.png", false);
    save(toggleTile(garden, 1), art / "Routes/toggle1.png");
    save(toggleTile(reefWorldImg, 2), art / "Routes/toggle2.png");
    // The sharp reels are kept in variables because the blurred ones are computed from them.
    const Image reel1 = reel(garden, 1), reel2 = reel(reefWorldImg, 2);
    reel1.save(art / "Routes/reel1.png", false);
    reel2.save(art / "Routes/reel2.png", false);
    reelBlur(reel1).save(art / "Routes/reel1_blur.png", false);
    reelBlur(reel2).save(art / "Routes/reel2_blur.png", false);
    bootPicture(garden, reefWorldImg).save(art / "UI/Screens/boot_bg.png", false);

    const auto ui = art / "UI/Screens";
    save(button(400, 120, 34, rgb(0x5bd45b)), ui / "button_green.png");
    save(button(400, 120, 34, rgb(0x3da5f0)), ui / "button_blue.png");
    save(button(400, 120, 34, rgb(0xf59a2a)), ui / "button_orange.png");
    save(button(300, 100, 28, rgb(0x8b93a7)), ui / "button_grey.png");
    save(adMark(), ui / "ad_mark.png");
    save(barFrame(), ui / "bar_frame.png");
    save(bar(500, 30, 12, rgb(0x5bd45b)), ui / "bar_fill.png");
    save(reelFrame(), ui / "reel_frame.png");
    save(ringBack(), ui / "ring_bg.png");
    save(ringFill(), ui / "ring_fill.png");
    save(panelFrame(640, 620, 36, rgb(0x262c3b), rgb(0x3a4357), 0.94f), ui / "board.png");
    // The rim's alpha of 0 leaves the plain row without an inner line; the player's row gets a
    // visible one.
    save(panelFrame(600, 70, 18, rgb(0x343c51), rgb(0x454f68, 0), 1), ui / "row.png");
    save(panelFrame(600, 70, 18, rgb(0xf5a623), rgb(0xffe98a, 0.8f), 1), ui / "row_player.png");
    save(closeButton(), ui / "close.png");
    save(toggleSwitch(true), ui / "switch_on.png");
    save(toggleSwitch(false), ui / "switch_off.png");
    save(iconMusic(), ui / "icon_music.png");
    save(iconSound(), ui / "icon_sound.png");
    save(iconVibration(), ui / "icon_vibration.png");
    save(iconSettings(), ui / "icon_settings.png");
    save(iconPause(), ui / "icon_pause.png");
    save(iconBack(), ui / "icon_back.png");
    save(lockIcon(), ui / "lock.png");
    save(shadeSheet(), ui / "shade.png");
    save(burst(), ui / "burst.png");

    const auto words = art / "UI/Text";
    save(logo(false), words / "logo_en.png");
    save(logo(true), words / "logo_cn.png");
    for (const Caption& c : kCaptions) {
        const bool title = isTitle(c.name);
        // The words decide nothing about the size, so both languages of a caption share the same
        // dimensions and can replace each other in a layout.
        const int w = title ? 480 : 300, h = title ? 100 : 80;
        for (bool chinese : {false, true})
            save(caption(chinese ? c.cn : c.en, styleFor(c.look, chinese), w, h, 6),
                 words / (std::string(c.name) + (chinese ? "_cn.png" : "_en.png")));
    }
}

}  // namespace art
