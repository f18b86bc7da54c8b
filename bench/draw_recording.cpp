/*
 * Each interposed draw function checks whether the call is for the renderer being recorded,
 * appends a DrawOp with the state in force, and then forwards the call with its arguments
 * unchanged. startRecording and stopRecording open and close the shared list those functions
 * append to. Replay puts an op's saved state back and calls the library's draw functions through
 * REAL, so replayed draws are not recorded again. The DrawOp methods work from the saved fields,
 * asking SDL for a texture's size where they need it.
 */
#include "bench/draw_recording.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

// gOps owns the list and is non-null just between startRecording and stopRecording, which is how
// recording() tells that a recording is under way.
SDL_Renderer* gTarget = nullptr;
std::vector<DrawOp>* gOps = nullptr;

// The library's own entry point for `name`, found past this executable's definition.
template <class F>
F real(F, const char* name) {
    // RTLD_NEXT skips the object this code lives in. An ordinary lookup could find the interposed
    // function itself, which would then call itself without end.
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "draw_recording: SDL has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}
// The function's address is passed for its type alone, so the pointer comes back with the right
// signature. The static sits in a lambda, so each place that uses REAL looks its symbol up once.
#define REAL(fn)                                       \
    (([] {                                             \
        static const auto f = bench::real(&::fn, #fn); \
        return f;                                      \
    })())

bool recording(SDL_Renderer* r) { return gOps && r == gTarget; }

// The reference points into the vector, so callers must finish filling the op before another is
// appended, which may move the elements.
DrawOp& note(DrawOp::Kind kind, SDL_Renderer* r) {
    DrawOp& op = gOps->emplace_back();
    op.kind = kind;
    REAL(SDL_GetRenderDrawColor)(r, &op.colour.r, &op.colour.g, &op.colour.b, &op.colour.a);
    REAL(SDL_GetRenderDrawBlendMode)(r, &op.blend);
    return op;
}

void noteTexture(DrawOp& op, SDL_Texture* t) {
    op.texture = t;
    // Without a texture the op keeps the draw colour and blend mode that note() stored.
    if (!t) return;
    REAL(SDL_GetTextureColorMod)(t, &op.colour.r, &op.colour.g, &op.colour.b);
    REAL(SDL_GetTextureAlphaMod)(t, &op.colour.a);
    REAL(SDL_GetTextureBlendMode)(t, &op.blend);
}

void setTextureState(const DrawOp& op) {
    SDL_SetTextureBlendMode(op.texture, op.blend);
    SDL_SetTextureColorMod(op.texture, op.colour.r, op.colour.g, op.colour.b);
    SDL_SetTextureAlphaMod(op.texture, op.colour.a);
}

}  // namespace

void startRecording(SDL_Renderer* renderer) {
    // Starting again without stopping discards the ops noted so far.
    delete gOps;
    gOps = new std::vector<DrawOp>();
    gTarget = renderer;
}

std::vector<DrawOp> stopRecording() {
    std::vector<DrawOp> out;
    // With no recording under way the result is an empty list.
    if (gOps) out = std::move(*gOps);
    delete gOps;
    gOps = nullptr;
    gTarget = nullptr;
    return out;
}

// The draw colour, blend mode and texture mods stay as the op set them; nothing is restored
// afterwards.
void replayOne(SDL_Renderer* r, const DrawOp& op) {
    auto* src = op.hasSrc ? &op.src : nullptr;
    switch (op.kind) {
        case DrawOp::Clear:
        case DrawOp::FillRect:
            REAL(SDL_SetRenderDrawBlendMode)(r, op.blend);
            REAL(SDL_SetRenderDrawColor)(r, op.colour.r, op.colour.g, op.colour.b, op.colour.a);
            if (op.kind == DrawOp::Clear)
                REAL(SDL_RenderClear)(r);
            else
                REAL(SDL_RenderFillRect)(r, op.hasDst ? &op.dst : nullptr);
            break;
        case DrawOp::Copy:
            setTextureState(op);
            REAL(SDL_RenderCopy)(r, op.texture, src, op.hasDst ? &op.dst : nullptr);
            break;
        case DrawOp::CopyF:
            setTextureState(op);
            REAL(SDL_RenderCopyF)(r, op.texture, src, op.hasDst ? &op.dstF : nullptr);
            break;
        case DrawOp::CopyExF:
            setTextureState(op);
            REAL(SDL_RenderCopyExF)(r, op.texture, src, op.hasDst ? &op.dstF : nullptr, 0, nullptr, op.flip);
            break;
        case DrawOp::Geometry:
            if (op.texture) setTextureState(op);
            // Empty indices go back to SDL as null, which makes it take the vertices in order,
            // three to a triangle.
            REAL(SDL_RenderGeometry)
            (r, op.texture, op.vertices.data(), int(op.vertices.size()),
             op.indices.empty() ? nullptr : op.indices.data(), int(op.indices.size()));
            break;
        case DrawOp::ClipRect:
            // A null rectangle turns clipping off, matching a recorded call that passed null.
            REAL(SDL_RenderSetClipRect)(r, op.hasDst ? &op.dst : nullptr);
            break;
    }
}

void replay(SDL_Renderer* r, const std::vector<DrawOp>& ops) {
    // Order matters: a clip op governs the draws after it until the next clip op.
    for (const DrawOp& op : ops) replayOne(r, op);
}

// Returns -1 when the call covers the whole target, whose size an op does not hold, so a caller
// adding up areas must handle that case first.
double DrawOp::pixels() const {
    switch (kind) {
        case Clear:
            return -1;  // the whole target
        case FillRect:
        case Copy:
            return hasDst ? double(dst.w) * dst.h : -1;
        case CopyF:
        case CopyExF:
            return hasDst ? double(dstF.w) * dstF.h : -1;
        case Geometry: {
            double area = 0;
            // Writing i + 2 on the left avoids unsigned wrap-around when there are fewer than
            // three entries, and skips an incomplete last triangle.
            for (size_t i = 0; i + 2 < (indices.empty() ? vertices.size() : indices.size()); i += 3) {
                auto at = [&](size_t k) {
                    return vertices[indices.empty() ? k : size_t(indices[k])].position;
                };
                // Half the cross product of two edges; abs makes the winding irrelevant. Corners
                // (0,0), (10,0), (0,10) give 100 * 0.5 = 50. Overlapping triangles are counted
                // each time.
                const SDL_FPoint a = at(i), b = at(i + 1), c = at(i + 2);
                area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
            }
            return area;
        }
        case ClipRect:
            return 0;
    }
    return 0;
}

// Half a pixel of difference is tolerated in each direction: a 32 wide source drawn 32.4 wide is
// not stretched, but drawn 33 wide it is. Geometry always gives false.
bool DrawOp::stretched() const {
    if (!texture || (kind != Copy && kind != CopyF && kind != CopyExF) || !hasDst) return false;
    int w = src.w, h = src.h;
    // A null source means the whole texture, so its full size is the one to compare, and the
    // texture must still exist.
    if (!hasSrc) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const float dw = kind == Copy ? float(dst.w) : dstF.w, dh = kind == Copy ? float(dst.h) : dstF.h;
    return std::abs(dw - float(w)) > 0.5f || std::abs(dh - float(h)) > 0.5f;
}

std::string DrawOp::describe() const {
    // Indexed by kind, so the names must stay in the order of DrawOp::Kind.
    static const char* kinds[] = {"clear", "fill", "copy", "copyF", "copyExF", "geometry", "clip"};
    static const char* blends[] = {"none", "blend", "add", "?", "mod"};
    char buf[240];
    int tw = 0, th = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Blend modes other than these four, custom ones included, land on index 3 and print as "?".
    const int b = blend == SDL_BLENDMODE_NONE    ? 0
                  : blend == SDL_BLENDMODE_BLEND ? 1
                  : blend == SDL_BLENDMODE_ADD   ? 2
                  : blend == SDL_BLENDMODE_MOD   ? 4
                                                 : 3;
    const double px = pixels();
    const bool f = kind == CopyF || kind == CopyExF;
    std::snprintf(buf, sizeof buf,
                  "%-8s %-5s tex %4dx%-4d at %5.0f,%-5.0f %8.0f px%s tint %02x%02x%02x alpha %3d%s",
                  kinds[kind], blends[b], tw, th, f ? dstF.x : float(dst.x), f ? dstF.y : float(dst.y), px,
                  stretched() ? " stretched" : "", colour.r, colour.g, colour.b, colour.a,
                  kind == CopyExF && flip != SDL_FLIP_NONE ? " flipped" : "");
    return buf;
}

}  // namespace bench

// ---------------------------------------------------------------------------------------------
// SDL's draw entry points, seen first by the linker in this executable.

using bench::DrawOp;

extern "C" {

int SDL_RenderClear(SDL_Renderer* r) {
    if (bench::recording(r)) bench::note(DrawOp::Clear, r);
    return REAL(SDL_RenderClear)(r);
}

int SDL_RenderFillRect(SDL_Renderer* r, const SDL_Rect* rect) {
    if (bench::recording(r)) {
        DrawOp& op = bench::note(DrawOp::FillRect, r);
        // The assignment is deliberate: it stores whether a rectangle was given and copies it only
        // then.
        if ((op.hasDst = rect != nullptr)) op.dst = *rect;
    }
    return REAL(SDL_RenderFillRect)(r, rect);
}

int SDL_RenderSetClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
    if (bench::recording(r)) {
        DrawOp& op = bench::note(DrawOp::ClipRect, r);
        if ((op.hasDst = rect != nullptr)) op.dst = *rect;
    }
    return REAL(SDL_RenderSetClipRect)(r, rect);
}

int SDL_RenderCopy(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_Rect* dst) {
    if (bench::recording(r)) {
        DrawOp& op = bench::note(DrawOp::Copy, r);
        // Replaces the draw colour and blend mode from note() with the texture's own, which are
        // what a copy uses.
        bench::noteTexture(op, t);
        if ((op.hasSrc = src != nullptr)) op.src = *src;
        if ((op.hasDst = dst != nullptr)) op.dst = *dst;
    }
    return REAL(SDL_RenderCopy)(r, t, src, dst);
}

int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
    if (bench::recording(r)) {
        DrawOp& op = bench::note(DrawOp::CopyF, r);
        bench::noteTexture(op, t);
        if ((op.hasSrc = src != nullptr)) op.src = *src;
        if ((op.hasDst = dst != nullptr)) op.dstF = *dst;
    }
    return REAL(SDL_RenderCopyF)(r, t, src, dst);
}

int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst,
                      const double angle, const SDL_FPoint* centre, const SDL_RendererFlip flip) {
    if (bench::recording(r)) {
        DrawOp& op = bench::note(DrawOp::CopyExF, r);
        bench::noteTexture(op, t);
        if ((op.hasSrc = src != nullptr)) op.src = *src;
        if ((op.hasDst = dst != nullptr)) op.dstF = *dst;
        op.flip = flip;
        // The op has no field for the angle, so the recording warns here while the live call below
        // still rotates.
        if (angle != 0) std::fprintf(stderr, "draw_recording: a rotated copy is replayed unrotated\n");
    }
    return REAL(SDL_RenderCopyExF)(r, t, src, dst, angle, centre, flip);
}

int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* vertices, int numVertices,
                       const int* indices, int numIndices) {
    if (bench::recording(r)) {
        DrawOp& op = bench::note(DrawOp::Geometry, r);
        bench::noteTexture(op, t);
        // Copied because the caller may reuse or free its arrays once the call returns.
        op.vertices.assign(vertices, vertices + numVertices);
        if (indices) op.indices.assign(indices, indices + numIndices);
    }
    return REAL(SDL_RenderGeometry)(r, t, vertices, numVertices, indices, numIndices);
}

}  // extern "C"
