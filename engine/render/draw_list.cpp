/*
 * Records draw calls as plain ops and replays them later through SDL. Each recording method gets
 * its op from push, which stamps the clip, and then adds the colour and blend state, read from the
 * renderer or texture at that moment or passed in by the caller. Geometry ops share one vertex
 * array and refer to it by offset. run walks the ops in order and leaves them in place, so a list
 * can be run again or compared until reset empties it. Textures are kept as bare pointers, so they
 * must still exist whenever the list runs.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {

namespace {

// Red lands in the top byte and alpha in the lowest: 255, 128, 0, 64 gives 0xFF800040. The casts
// come before the shifts because a Uint8 promotes to int, where a large red shifted by 24 would
// not fit.
uint32_t pack(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

// SDL_Vertex is a C struct with no equality of its own, so the fields are compared one by one.
bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

// The returned reference holds only until the next push, which may move the ops.
DrawList::Op& DrawList::push(Kind kind) {
    Op& op = ops_.emplace_back();
    op.kind = kind;
    // The renderer is asked for its clip once, on the first op after construction or reset. From
    // then on the cached copy is used, so clip changes have to go through setClip to be recorded.
    if (!clipKnown_) {
        clipOn_ = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
        SDL_Rect r{};
        if (clipOn_) SDL_RenderGetClipRect(renderer_, &r);
        clip_ = {r.x, r.y, r.w, r.h};
        clipKnown_ = true;
    }
    op.clipOn = clipOn_;
    // Without a clip the rectangle stays zero, so a leftover one cannot make two equal ops differ.
    if (clipOn_) op.clip = clip_;
    return op;
}

void DrawList::setClip(const SDL_Rect* clip) {
    SDL_RenderSetClipRect(renderer_, clip);
    clipOn_ = clip != nullptr;
    clip_ = clip ? Rect{clip->x, clip->y, clip->w, clip->h} : Rect{};
    clipKnown_ = true;
}

void DrawList::takeTextureState(Op& op, SDL_Texture* texture) {
    op.texture = texture;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    // A null texture, as untextured geometry has, records opaque white and no blending; run
    // applies none of it.
    if (texture) {
        SDL_GetTextureColorMod(texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(texture, &a);
        SDL_GetTextureBlendMode(texture, &blend);
    }
    op.rgba = pack(r, g, b, a);
    op.blend = int(blend);
}

void DrawList::clear() {
    Op& op = push(Kind::Clear);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer_, &blend);
    op.rgba = pack(r, g, b, a);
    op.blend = int(blend);
}

void DrawList::fill(const SDL_Rect& rect) {
    clear();
    // This is the op clear just pushed, already holding the draw colour and blend mode; only its
    // kind and target change.
    Op& op = ops_.back();
    op.kind = Kind::Fill;
    op.dst = {rect.x, rect.y, rect.w, rect.h};
}

void DrawList::copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst) {
    Op& op = push(Kind::Copy);
    takeTextureState(op, texture);
    op.hasSrc = src != nullptr;
    if (src) op.src = {src->x, src->y, src->w, src->h};
    op.dst = {dst.x, dst.y, dst.w, dst.h};
}

void DrawList::copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst, uint32_t rgba,
                    SDL_BlendMode blend) {
    Op& op = push(Kind::Copy);
    op.texture = texture;
    op.rgba = rgba;
    op.blend = int(blend);
    op.hasSrc = src != nullptr;
    if (src) op.src = {src->x, src->y, src->w, src->h};
    op.dst = {dst.x, dst.y, dst.w, dst.h};
}

void DrawList::copy(SDL_Texture* texture, const SDL_FRect& dst, bool flipX) {
    Op& op = push(Kind::CopyF);
    takeTextureState(op, texture);
    op.dstF = {dst.x, dst.y, dst.w, dst.h};
    op.flipX = flipX;
}

void DrawList::geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count) {
    if (count <= 0) return;
    Op& op = push(Kind::Geometry);
    takeTextureState(op, texture);
    // An offset survives the array's growth where a pointer would not. After a 6-vertex call, a
    // 3-vertex one gets first 6 and count 3.
    op.first = int(vertices_.size());
    op.count = count;
    vertices_.insert(vertices_.end(), vertices, vertices + count);
}

void DrawList::run() const {
    SDL_Rect before{};
    const bool clipBefore = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    if (clipBefore) SDL_RenderGetClipRect(renderer_, &before);
    bool clipOn = clipBefore;
    Rect clip{before.x, before.y, before.w, before.h};
    auto setClip = [&](bool on, const Rect& r) {
        // With clipping off both before and now, the rectangles do not matter and the call is
        // skipped.
        if (on == clipOn && (!on || r == clip)) return;
        const SDL_Rect sr{r.x, r.y, r.w, r.h};
        SDL_RenderSetClipRect(renderer_, on ? &sr : nullptr);
        clipOn = on;
        clip = r;
    };
    // A run of copies of one texture in one state (sprites) sets that state once.
    SDL_Texture* stateOf = nullptr;
    // These starting values are never relied on: stateOf is null, so the first textured op always
    // sets its state.
    uint32_t stateRgba = 0;
    int stateBlend = 0;
    for (const Op& op : ops_) {
        setClip(op.clipOn, op.clip);
        const Uint8 r = Uint8(op.rgba >> 24), g = Uint8(op.rgba >> 16), b = Uint8(op.rgba >> 8),
                    a = Uint8(op.rgba);
        if (op.kind == Kind::Clear || op.kind == Kind::Fill) {
            SDL_SetRenderDrawColor(renderer_, r, g, b, a);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(op.blend));
            if (op.kind == Kind::Clear) {
                SDL_RenderClear(renderer_);
            } else {
                const SDL_Rect d{op.dst.x, op.dst.y, op.dst.w, op.dst.h};
                SDL_RenderFillRect(renderer_, &d);
            }
            // Clears and fills leave texture state alone, so the remembered state stays valid
            // across them.
            continue;
        }
        if (op.texture && (op.texture != stateOf || op.rgba != stateRgba || op.blend != stateBlend)) {
            SDL_SetTextureColorMod(op.texture, r, g, b);
            SDL_SetTextureAlphaMod(op.texture, a);
            SDL_SetTextureBlendMode(op.texture, SDL_BlendMode(op.blend));
            stateOf = op.texture;
            stateRgba = op.rgba;
            stateBlend = op.blend;
        }
        switch (op.kind) {
            case Kind::Copy: {
                const SDL_Rect s{op.src.x, op.src.y, op.src.w, op.src.h};
                const SDL_Rect d{op.dst.x, op.dst.y, op.dst.w, op.dst.h};
                SDL_RenderCopy(renderer_, op.texture, op.hasSrc ? &s : nullptr, &d);
                break;
            }
            case Kind::CopyF: {
                const SDL_FRect d{op.dstF.x, op.dstF.y, op.dstF.w, op.dstF.h};
                if (op.flipX)
                    SDL_RenderCopyExF(renderer_, op.texture, nullptr, &d, 0, nullptr, SDL_FLIP_HORIZONTAL);
                else
                    SDL_RenderCopyF(renderer_, op.texture, nullptr, &d);
                break;
            }
            case Kind::Geometry:
                SDL_RenderGeometry(renderer_, op.texture, vertices_.data() + op.first, op.count, nullptr, 0);
                break;
            // Both kinds were dealt with before the switch; they are listed so that it names every
            // Kind.
            case Kind::Clear:
            case Kind::Fill:
                break;
        }
    }
    // Only the clip is put back; the draw colour and the textures' modulation and blend modes keep
    // what the last ops set.
    setClip(clipBefore, Rect{before.x, before.y, before.w, before.h});
}

void DrawList::reset() {
    // Ops and vertices are dropped together, since geometry ops hold offsets into the array.
    ops_.clear();
    vertices_.clear();
    clipKnown_ = false;  // asked again: the lists trade places between frames
}

bool DrawList::operator==(const DrawList& other) const {
    // Textures compare by pointer. Passing both end iterators makes vertex arrays of different
    // lengths unequal instead of reading past the shorter one.
    return ops_ == other.ops_ && std::equal(vertices_.begin(), vertices_.end(), other.vertices_.begin(),
                                            other.vertices_.end(), sameVertex);
}

}  // namespace engine
