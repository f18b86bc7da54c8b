// The armature format on any bytes: parsed and drawn small, or an AssetError.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/asset_error.h"
#include "engine/render/armature.h"
#include "engine/resources/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
    static SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    try {
        const auto json =
            engine::Resources::parseJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
        const auto armature = engine::parseArmature(json, "fuzz.json");
        for (const auto& part : armature->parts)
            for (int a = 0; a < int(armature->animations.size()); ++a)
                for (int c = 0; c < engine::kArmatureChannels; ++c)
                    (void)engine::armatureChannelValue(part, a, engine::ArmatureChannel(c), 0.37f);
        // Drawn at a size that fits the surface, for every animation: meshes, strokes and caps.
        engine::ArmatureRenderer draw(renderer);
        const engine::Vec2 s = engine::armatureSize(*armature);
        const float pxPerUnit = 100.0f / std::max(s.x, s.y);
        for (const auto& anim : armature->animations)
            draw.draw(*armature, anim.name, anim.duration * 0.5f, {64, 64}, pxPerUnit, true, 1);
    } catch (const engine::AssetError&) {
    }
    return 0;
}
