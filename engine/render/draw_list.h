#pragma once
// A frame's draw calls, recorded in order, each with the renderer and texture state it is to run
// with (clip, draw colour and blend mode, a texture's colour, alpha and blend mode), then run
// together. Two lists that compare equal draw the same pixels as long as the textures they name
// kept their contents, so a window whose frame did not change can leave the last one up.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

class DrawList {
public:
    explicit DrawList(SDL_Renderer* renderer = nullptr) : renderer_(renderer) {}

    /// Record what SDL_RenderClear, SDL_RenderFillRect, SDL_RenderCopy, SDL_RenderCopyExF (no
    /// rotation) and SDL_RenderGeometry would draw now, with the state in force now.
    void clear();
    void fill(const SDL_Rect& rect);
    void copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst);
    /// The same copy run with the texture's colour and alpha modulation `rgba` (0xRRGGBBAA) and
    /// `blend`, without asking the texture (a sprite's state, known already).
    void copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst, uint32_t rgba,
              SDL_BlendMode blend);
    void copy(SDL_Texture* texture, const SDL_FRect& dst, bool flipX);
    void geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count);

    /// Sets the renderer's clip (null: none), which the calls recorded after it run with.
    void setClip(const SDL_Rect* clip);
    /// Issues every recorded call in order; afterwards the clip is the one in force before.
    void run() const;
    /// Forgets the calls, keeping the memory for the next frame's.
    void reset();
    size_t size() const { return ops_.size(); }
    bool operator==(const DrawList& other) const;

private:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Rect&) const = default;
    };
    struct FRect {
        float x = 0, y = 0, w = 0, h = 0;
        bool operator==(const FRect&) const = default;
    };
    enum class Kind : uint8_t { Clear, Fill, Copy, CopyF, Geometry };
    struct Op {
        Kind kind = Kind::Clear;
        bool clipOn = false, hasSrc = false, flipX = false;
        Rect clip, src, dst;
        FRect dstF;
        SDL_Texture* texture = nullptr;
        uint32_t rgba = 0;  // draw colour, or the texture's colour and alpha modulation
        int blend = 0;
        int first = 0, count = 0;  // geometry: a run of vertices_
        bool operator==(const Op&) const = default;
    };
    Op& push(Kind kind);
    void takeTextureState(Op& op, SDL_Texture* texture);

    SDL_Renderer* renderer_;
    bool clipKnown_ = false;  // clipOn_ and clip_ hold the renderer's clip (set through setClip)
    bool clipOn_ = false;
    Rect clip_;
    std::vector<Op> ops_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace engine
