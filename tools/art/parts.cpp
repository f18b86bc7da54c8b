/*
 * Builds creature shapes in two layers. The lower layer turns numbers into point lists: its
 * functions return a new list and share no state, so they chain freely. The upper layer adds parts
 * to the caller's Rig, where parts refer to one another by name: a child gives its parent's name
 * and a mirrored part gives its source's, so the functions here add a source or parent before what
 * depends on it. A limb shows the full path: smooth refines its points, taper outlines the pieces,
 * and the rig receives them.
 */
#include "tools/art/parts.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
constexpr float kDeg = 3.14159265f / 180;
}

// Returns steps + 1 points, so steps must be at least 1. From 0 to 90 degrees in 2 steps the
// angles are 0, 45 and 90. A full turn repeats its first point at the end.
std::vector<Vec2> arc(Vec2 c, Vec2 r, float a0, float a1, int steps) {
    std::vector<Vec2> out;
    for (int i = 0; i <= steps; ++i) {
        const float a = (a0 + (a1 - a0) * float(i) / float(steps)) * kDeg;
        out.push_back({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)});
    }
    return out;
}

// A span emits its start but not its end, which the next span supplies, so no point is doubled. An
// open path gets its last point appended: 3 points with per = 6 give 2 * 6 + 1 = 13. An open path
// must not be empty.
std::vector<Vec2> smooth(const std::vector<Vec2>& p, int per, bool closed) {
    const int n = int(p.size());
    auto at = [&](int i) {
        // Adding n before the second % matters because -1 % 5 is -1 in C++; with it, index -1
        // becomes 4. Open paths repeat their end points instead.
        if (closed) return p[size_t((i % n + n) % n)];
        return p[size_t(std::clamp(i, 0, n - 1))];
    };
    std::vector<Vec2> out;
    const int spans = closed ? n : n - 1;
    for (int i = 0; i < spans; ++i) {
        const Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        for (int k = 0; k < per; ++k) {
            const float t = float(k) / float(per), t2 = t * t, t3 = t2 * t;
            // At t = 0 this reduces to p1 and at t = 1 to p2, so the curve passes through the
            // given points.
            out.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
                           (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
                          0.5f);
        }
    }
    if (!closed) out.push_back(p.back());
    return out;
}

std::vector<Vec2> mirrorY(const std::vector<Vec2>& pts) {
    std::vector<Vec2> out;
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) out.push_back({it->x, -it->y});
    return out;
}

std::vector<Vec2> operator+(std::vector<Vec2> a, const std::vector<Vec2>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Vec2> moved(std::vector<Vec2> pts, Vec2 by) {
    for (auto& p : pts) p += by;
    return pts;
}

std::vector<Vec2> scaled(std::vector<Vec2> pts, Vec2 by) {
    for (auto& p : pts) p = p * by;
    return pts;
}

// Positive angles turn +x towards +y: (1, 0) turned by 90 degrees about the origin lands on (0,
// 1).
std::vector<Vec2> rotated(std::vector<Vec2> pts, float degrees, Vec2 about) {
    const float c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
    for (auto& p : pts) {
        const Vec2 d = p - about;
        p = about + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
    }
    return pts;
}

std::vector<Vec2> slice(Vec2 c, Vec2 r, float x0, float x1, float inset, int steps) {
    auto half = [&](float x) {
        // The clamp keeps the square root real when x lies beyond the ellipse's tips.
        const float u = std::clamp((x - c.x) / r.x, -1.0f, 1.0f);
        // The inset is taken off vertically. The floor of 0.5 stops a deep inset, or a place near
        // a tip, from folding the band through its centre line.
        return std::max(r.y * std::sqrt(1 - u * u) - inset, 0.5f);
    };
    std::vector<Vec2> top, out;
    for (int i = 0; i <= steps; ++i) {
        const float x = x0 + (x1 - x0) * float(i) / float(steps);
        top.push_back({x, c.y + half(x)});
    }
    out = top;
    // Walks back along the reflection in y = c.y, which closes the band: with c.y = 5, a point at
    // 8 returns at 2.
    for (auto it = top.rbegin(); it != top.rend(); ++it) out.push_back({it->x, 2 * c.y - it->y});
    return out;
}

std::vector<Vec2> star(Vec2 c, int points, float outer, float inner, float angle) {
    std::vector<Vec2> out;
    for (int i = 0; i < 2 * points; ++i) {
        // Tips and notches alternate, so they lie 180 / points degrees apart, 36 for a
        // five-pointed star.
        const float a = (angle + 180.0f * float(i) / float(points)) * kDeg;
        const float r = i % 2 ? inner : outer;
        out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return out;
}

std::vector<Vec2> taper(const std::vector<Vec2>& path, float w0, float w1) {
    const size_t n = path.size();
    std::vector<float> along(n, 0);
    // Width follows the distance travelled, not the point index, so unevenly spaced points don't
    // distort the taper.
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + std::sqrt((path[i] - path[i - 1]).lengthSquared());
    std::vector<Vec2> left, right;
    for (size_t i = 0; i < n; ++i) {
        // The direction spans both neighbours, which evens out corners; at the ends it uses the
        // one neighbour there is. Coinciding points give length 0 and take a fixed normal instead
        // of dividing by zero.
        const Vec2 d = path[std::min(i + 1, n - 1)] - path[i == 0 ? 0 : i - 1];
        const float len = std::sqrt(d.lengthSquared());
        const Vec2 nrm = len > 0 ? Vec2{-d.y / len, d.x / len} : Vec2{0, 1};
        // Half the width, as it is applied to both sides: from 4 to 2, the midpoint gets 1.5 on
        // either side.
        const float w = (w0 + (w1 - w0) * (along.back() > 0 ? along[i] / along.back() : 0)) * 0.5f;
        // The start tip opens the left side. The far tip is last on the right side, which is
        // appended reversed, so it falls between the two sides and the outline stays in order.
        if (w <= 0.01f && (i == 0 || i + 1 == n)) {
            (i == 0 ? left : right).push_back(path[i]);  // a pointed end is one point
            if (i + 1 == n) continue;
            continue;
        }
        left.push_back(path[i] + nrm * w);
        right.push_back(path[i] - nrm * w);
    }
    std::vector<Vec2> out = left;
    out.insert(out.end(), right.rbegin(), right.rend());
    return out;
}

void limb(Rig& rig, const std::string& name, const std::vector<Vec2>& path, int segments, float w0, float w1,
          const std::string& colour, float ow, float swing, float freq, float phase, float lag,
          const std::string& parent) {
    // Resample the path into `segments` pieces of several points each.
    const auto fine = smooth(path, 6, false);
    // Rounds down, and the last segment takes the remainder. Four path points give 18 fine spans;
    // with 4 segments per is 4, and the last one covers 6. The segment count must lie between 1
    // and the number of fine spans, or the ranges below would run off the end.
    const size_t per = std::max<size_t>(1, (fine.size() - 1) / size_t(segments));
    std::string up = parent;
    std::vector<std::string> ids;
    std::vector<std::vector<Vec2>> shapes;
    for (int s = 0; s < segments; ++s) {
        const size_t a = size_t(s) * per, b = s + 1 == segments ? fine.size() - 1 : size_t(s + 1) * per;
        std::vector<Vec2> piece(fine.begin() + long(a), fine.begin() + long(b) + 1);
        const float t0 = float(s) / float(segments), t1 = float(s + 1) / float(segments);
        // Pieces overlap a little at the joints so bending never opens a gap.
        if (b + 1 < fine.size()) piece.push_back(fine[b + 1]);
        const std::string id = name + std::to_string(s + 1);
        // A dark silhouette chain first, then the fills hanging from it, so joints show no seams.
        const auto outline = taper(piece, w0 + (w1 - w0) * t0, w0 + (w1 - w0) * t1);
        auto p = rig.polygon(id, outline).fill(shade(colour, 0.5f)).outline(shade(colour, 0.5f), ow * 1.6f)
                     .pivot(fine[a]);
        if (!up.empty()) p.parent(up);
        if (swing != 0) p.wave("idle", "rotation", swing, freq, phase - lag * float(s));
        up = id;
        ids.push_back(id);
        shapes.push_back(outline);
    }
    // The fills need no pivot or wave, since they hang from the dark pieces that carry the motion.
    for (size_t s = 0; s < ids.size(); ++s) rig.polygon(ids[s] + "f", shapes[s]).fill(colour).parent(ids[s]);
}

// The path needs at least one point; with exactly one, nothing is added and the parent's name
// comes back.
std::string whip(Rig& rig, const std::string& name, const std::vector<Vec2>& path, float w0, float w1,
                 const std::string& colour, float ow, float swing, float freq, float phase, float lag,
                 const std::string& parent) {
    std::string up = parent;
    const size_t spans = path.size() - 1;
    for (size_t i = 0; i < spans; ++i) {
        // Divides by spans - 1 so that the last stroke has the full w1: three strokes get t = 0,
        // 0.5 and 1. A single stroke keeps w0.
        const float t = spans > 1 ? float(i) / float(spans - 1) : 0;
        const std::string id = name + std::to_string(i + 1);
        auto p = rig.stroke(id, {path[i], path[i + 1]}, w0 + (w1 - w0) * t).paint(colour, ow, 0.5f).pivot(path[i]);
        if (!up.empty()) p.parent(up);
        if (swing != 0) p.wave("idle", "rotation", swing, freq, phase - lag * float(i));
        up = id;
    }
    return up;
}

void eye(Rig& rig, const std::string& name, Vec2 c, float r, const EyeStyle& s, float ow,
         const std::string& parent) {
    // Pieces hang directly from the parent, not from the white, and stay unattached if the name is
    // empty.
    auto hang = [&](Part p) {
        if (!parent.empty()) p.parent(parent);
        return p;
    };
    const std::string ink = "#22160f";
    hang(rig.circle(name, c, r).fill(s.white).outline(ink, ow));
    const float pr = r * (s.fierce == 0 ? 0.62f : s.fierce == 1 ? 0.55f : 0.5f);
    const Vec2 pc = c + Vec2{s.look * r * 0.8f, s.lookUp * r * 0.8f};
    hang(rig.circle(name + "Pupil", pc, pr).fill(s.iris));
    hang(rig.circle(name + "Glint", pc + Vec2{-pr * 0.35f, pr * 0.38f}, pr * 0.36f).fill("#ffffff"));
    if (s.fierce >= 2) {
        // The lid covers the eye above a chord; angry lids slope down towards the front.
        const float back = s.fierce >= 3 ? 168 : 172, front = s.fierce >= 3 ? -8 : 8;
        auto pts = arc(c, {r * 1.04f, r * 1.04f}, front, back, 14);
        hang(rig.polygon(name + "Lid", pts).fill(s.lid).outline(ink, ow));
    }
    if (s.fierce >= 3) {
        hang(rig.stroke(name + "Brow", {c + Vec2{-r * 1.05f, r * 1.0f}, c + Vec2{r * 0.95f, r * 0.2f}}, r * 0.42f)
                 .fill(ink));
    }
}

void eyePair(Rig& rig, const std::string& name, Vec2 c, float r, const EyeStyle& s, float ow,
             const std::string& parent) {
    eye(rig, name, c, r, s, ow, parent);
    const char* parts[] = {"", "Pupil", "Glint", "Lid", "Brow"};
    for (int i = 0; i < 5; ++i) {
        // These limits must match those in eye, or the mirror call would name a lid or brow that
        // was not created.
        if (i == 3 && s.fierce < 2) continue;
        if (i == 4 && s.fierce < 3) continue;
        rig.mirror(name + "R" + parts[i], name + parts[i]);
    }
}

void legPair(Rig& rig, const std::string& name, const std::vector<Vec2>& pts, float width, const std::string& colour,
             float ow, float swing, float freq, float phase, const std::string& parent) {
    // The first point is the pivot, so pts must not be empty.
    auto p = rig.stroke(name, pts, width).paint(colour, ow, 0.5f).pivot(pts.front());
    if (!parent.empty()) p.parent(parent);
    if (swing != 0) p.wave("idle", "rotation", swing, freq, phase);
    rig.mirror(name + "R", name, 'y', 0, 0.5f);
}

}  // namespace art
