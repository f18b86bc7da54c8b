// Measures armatures by drawing them with the game's own renderer, so a box fits what the player sees.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/armature.h"
#include "tools/art/art.h"

namespace art {

Vec2 drawnBox(const Json& armature, const std::string& animation) {
    const auto data = engine::parseArmature(armature, "measured armature");
    const float d = engine::armatureDuration(*data, animation);
    if (d < 0) throw std::runtime_error("measured armature: no animation '" + animation + "'");
    // Room for the frame the renderer bakes (its size and a margin) around the centre.
    const int w = int(std::ceil(data->size.x * 1.2f)) + 16, h = int(std::ceil(data->size.y * 1.2f)) + 16;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        if (surface) SDL_FreeSurface(surface);
        throw std::runtime_error(std::string("cannot make a software renderer: ") + SDL_GetError());
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const float cx = float(w) / 2, cy = float(h) / 2;
    float half[2] = {0, 0};
    {
        engine::ArmatureRenderer armatures(renderer);
        for (int k = 0; k < engine::ArmatureRenderer::kFramesPerCycle; ++k) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            armatures.draw(*data, animation, d * (float(k) + 0.5f) / engine::ArmatureRenderer::kFramesPerCycle,
                           {cx, cy}, 1, false, 1);
            SDL_RenderFlush(renderer);
            for (int y = 0; y < h; ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                                  y * surface->pitch);
                for (int x = 0; x < w; ++x) {
                    if ((row[x] >> 24) == 0) continue;
                    half[0] = std::max({half[0], std::fabs(float(x) - cx), std::fabs(float(x + 1) - cx)});
                    half[1] = std::max({half[1], std::fabs(float(y) - cy), std::fabs(float(y + 1) - cy)});
                }
            }
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    // Beyond its declared size a pose may be cut off by the baked frame, so the measure would be short.
    if (half[0] * 2 > data->size.x || half[1] * 2 > data->size.y)
        throw std::runtime_error("measured armature: drawn beyond its declared size");
    // Whole even units with a pixel to spare, so the box stays centred on the origin.
    auto side = [](float h) { return 2 * std::ceil(h + 1); };
    return {side(half[0]), side(half[1])};
}

}  // namespace art
