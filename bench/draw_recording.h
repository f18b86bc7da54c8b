#pragma once
// Records the draw calls a program makes to SDL's renderer, and replays them through bare SDL
// calls. Recording works by interposition: this file defines SDL's draw functions in the
// benchmark's own executable, where they note the call and forward it to the library, so the code
// under test stays as it is.
#include <SDL.h>

#include <string>
#include <vector>

namespace bench {

/// One draw call and the render state it ran with.
struct DrawOp {
    enum Kind { Clear, FillRect, Copy, CopyF, CopyExF, Geometry, ClipRect };
    Kind kind = Copy;
    SDL_Texture* texture = nullptr;
    bool hasSrc = false, hasDst = false;
    SDL_Rect src{};
    SDL_Rect dst{};    // Copy, FillRect, ClipRect
    SDL_FRect dstF{};  // CopyF, CopyExF
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color colour{};  // the draw colour, or the texture's colour and alpha mods
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    /// Pixels the call writes (before clipping), and whether it stretches its source.
    double pixels() const;
    bool stretched() const;
    std::string describe() const;
};

/// Starts noting the draw calls made to `renderer` (others pass through).
void startRecording(SDL_Renderer* renderer);
/// Stops and returns the calls noted since startRecording.
std::vector<DrawOp> stopRecording();

/// Issues `ops` to `renderer` with bare SDL calls, setting the state each one ran with. The
/// textures must still be alive.
void replay(SDL_Renderer* renderer, const std::vector<DrawOp>& ops);
/// Issues one op (for timing ops one by one).
void replayOne(SDL_Renderer* renderer, const DrawOp& op);

}  // namespace bench
