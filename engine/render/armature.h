#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;

// Procedural armatures: a figure drawn from simple shapes that move on sine waves.
//
// clang-format off
// File layout (world units, origin at the centre, y up, facing right):
//   { "size": [w, h],                                  bounding size at scale 1
//     "animations": { "idle": { "duration": 1.2 } },   seconds per cycle
//     "parts": [ part, ... ] }                         drawn in order, later parts on top
//
//   part := { "name": str (unique),
//             "shape": "ellipse" {"center", "radii", "rotation" (deg)} | "circle" {"center", "radius"}
//                    | "polygon" {"points": [[x,y], ...]}               (any simple polygon)
//                    | "stroke"  {"points": [[x,y], ...], "width", "closed": bool}   (round caps)
//                    | "none"    (an invisible bone that other parts hang from),
//             "fill": "#RRGGBB[AA]", "outline": "#RRGGBB[AA]",
//             "outlineWidth": w    (2 when only "outline" is given; a stroke's colour is its fill),
//             "soft": w            (width of a blurred edge, for glows),
//             "pivot": [x,y]       (default: the shape's centre, a stroke's first point),
//             "parent": name       (an earlier part whose motion this part follows),
//             "anim": { animation: { channel: { "waves": [[amplitude, frequency, phase], ...],
//                                               "keys": [[t, value], ...] } } } }
//   or a mirrored copy of an earlier part (geometry, colours and motion, reflected):
//   part := { "name": str, "mirror": { "of": name, "axis": "y" | "x", "at": 0, "phase": 0 },
//             optional "fill", "outline", "outlineWidth", "soft", "parent" overrides }
// clang-format on
//
// Channels: "x", "y" (offset), "rotation" (degrees, counter-clockwise), "scale", "scaleX", "scaleY",
// "alpha". A channel's value is its keys (linear, t in 0..1 of the cycle, held flat outside the keys;
// without keys the rest value: 0 for offsets and rotation, 1 for scales and alpha) plus
// sum(amplitude * sin(2 pi (frequency * t + phase))); whole frequencies loop seamlessly.
// Axis "y" reflects across the horizontal line y = at (left/right legs seen from above), "x" across
// the vertical line x = at; "phase" (in cycles) shifts the copy's waves, e.g. 0.5 for alternating legs.

namespace engine {

class DrawList;

enum class ArmatureShape { None, Ellipse, Polygon, Stroke };

enum class ArmatureChannel { X, Y, Rotation, Scale, ScaleX, ScaleY, Alpha };
inline constexpr int kArmatureChannels = 7;

/// One channel of a part's motion in one animation.
struct ArmatureTrack {
    struct Wave {
        float amplitude = 0, frequency = 1, phase = 0;
    };
    struct Key {
        float t = 0, value = 0;
    };
    std::vector<Wave> waves;
    std::vector<Key> keys;  // ascending t
    bool empty() const { return waves.empty() && keys.empty(); }
};

struct ArmaturePart {
    std::string name;
    ArmatureShape shape = ArmatureShape::None;
    Vec2 center;                 // ellipse
    Vec2 radii;                  // ellipse
    float rotation = 0;          // ellipse tilt, degrees
    std::vector<Vec2> points;    // polygon contour or stroke path
    std::vector<int> triangles;  // polygon triangulation, three indices into `points` each
    float width = 0;             // stroke
    bool closed = false;         // stroke
    bool hasFill = false;
    Color fill;
    Color outline;
    float outlineWidth = 0;  // 0 = no outline
    float soft = 0;
    Vec2 pivot;
    int parent = -1;  // index of an earlier part, or -1
    /// Per animation (same order as ArmatureData::animations), per channel.
    std::vector<std::array<ArmatureTrack, kArmatureChannels>> tracks;
};

struct ArmatureAnimation {
    std::string name;
    float duration = 1;
};

struct ArmatureData {
    uint64_t id = 0;  // unique per parse, keys the renderer's cache
    Vec2 size;
    std::vector<ArmatureAnimation> animations;
    std::vector<ArmaturePart> parts;
    /// Index into `animations`, or -1.
    int findAnimation(std::string_view name) const;
};

/// Parses an armature; every malformed or missing field is an AssetError naming `file` and the field.
std::shared_ptr<const ArmatureData> parseArmature(const nlohmann::json& j, const std::string& file);

/// Length in seconds of one cycle of `animation`; negative when the armature has no such animation.
float armatureDuration(const ArmatureData& data, std::string_view animation);

/// Bounding size in world units at scale 1.
Vec2 armatureSize(const ArmatureData& data);

/// Value of `channel` of `part` in animation `anim` at cycle fraction `t` (0..1); the rest value when
/// the part does not move on that channel.
float armatureChannelValue(const ArmaturePart& part, int anim, ArmatureChannel channel, float t);

/// Draws armatures with an SDL renderer. Each pose is baked once into a cached texture (24 frames per
/// animation cycle, keyed by data, animation, frame, a pixel scale and, on the software renderer, the
/// facing), so a warm draw is a single texture copy. A scale that holds across frames gets frames baked
/// at that very pixel size (within 1/128 octave), copied 1:1; a changing one (a zoom) is drawn from the
/// nearest quarter-octave frame, stretched, so it does not bake anew every frame.
class ArmatureRenderer {
public:
    static constexpr int kFramesPerCycle = 24;
    static constexpr int kStepsPerOctave = 64;  // pixel-scale resolution of the cache
    /// Frames of an armature not drawn in this many frames (see endFrame) are freed.
    static constexpr uint64_t kKeepFrames = 120;

    explicit ArmatureRenderer(SDL_Renderer* renderer);
    ~ArmatureRenderer();  // frees cached textures
    ArmatureRenderer(const ArmatureRenderer&) = delete;
    ArmatureRenderer& operator=(const ArmatureRenderer&) = delete;

    /// Draws the pose of `animation` at `time` seconds (wrapped to the cycle) centred at `centerPx` (SDL
    /// pixel coordinates, y down), `pxPerUnit` pixels per world unit, mirrored when `flipX`, opacity `alpha`
    /// 0..1.
    void draw(const ArmatureData& data, std::string_view animation, float time, Vec2 centerPx,
              float pxPerUnit, bool flipX, float alpha);
    /// Ends a frame: a scale drawn in two frames running counts as held, and the frames of armatures
    /// not drawn in the last kKeepFrames frames are freed. Without calls to this, every draw uses the
    /// quarter-octave frames.
    void endFrame();
    /// Frees every cached texture.
    void clearCache();
    /// Bytes of texture memory held by the cache.
    size_t cacheBytes() const { return bytes_; }
    /// Caps the cache; least recently drawn frames are freed beyond it.
    void setCacheBudget(size_t bytes) { budget_ = bytes; }
    /// Frames baked so far.
    uint64_t bakes() const { return bakes_; }
    /// Records the copies into `list` (run by its owner before the frame ends) instead of drawing
    /// them at once; null draws at once.
    void setDrawList(DrawList* list) { list_ = list; }
    /// Whether a software renderer's 1:1 copies leave out a frame's fully transparent margins (on
    /// unless turned off, to compare with whole copies).
    void setTrimming(bool on) { trim_ = on; }

private:
    struct Frame {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        float scale = 1;  // pixels per unit the frame was baked at
        uint64_t lastUse = 0;
        uint8_t alphaMod = 255;
        int bx = 0, by = 0, bw = 0, bh = 0;  // the pixels that are not fully transparent
    };
    /// The cached frame at 2^(step / kStepsPerOctave) pixels per unit; baked when missing and `bake`.
    Frame* frame(const ArmatureData& data, int anim, int index, int step, bool mirrored, bool bake);
    /// Notes that `data` is drawn at `step` this frame; true when it was drawn so in the frame before.
    bool held(const ArmatureData& data, int step);
    void evict();

    SDL_Renderer* renderer_;
    bool software_ = false;
    bool trim_ = true;
    std::unordered_map<uint64_t, Frame> cache_;
    size_t bytes_ = 0;
    size_t budget_ = size_t(256) << 20;
    uint64_t clock_ = 0;
    struct Seen {
        uint64_t first = 0, last = 0;  // frames of an unbroken run of draws at one scale
    };
    std::unordered_map<uint64_t, Seen> seen_;         // by data and step
    std::unordered_map<uint64_t, uint64_t> drawnAt_;  // by data: the frame it was last drawn in
    uint64_t frame_ = 0;
    int rebakes_ = 0;  // frames baked this frame to replace a stretched one
    uint64_t bakes_ = 0;
    uint64_t frameClock_ = 0;  // clock_ when this frame began: frames used since may not be freed
    DrawList* list_ = nullptr;
    std::vector<uint32_t> pixels_;  // the frame being baked
};

}  // namespace engine
