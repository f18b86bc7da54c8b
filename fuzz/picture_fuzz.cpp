// Any bytes as a PNG: the header check and the decoder either give a picture within the size cap
// or an AssetError; nothing larger than the cap is ever allocated.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/asset_error.h"
#include "engine/resources/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        engine::readPngHeader(bytes, "fuzz.png");
    } catch (const engine::AssetError&) {
    }
    try {
        SDL_Surface* s = engine::decodePng(bytes, "fuzz.png");
        if (s->w > engine::kMaxPictureSide || s->h > engine::kMaxPictureSide) std::abort();
        SDL_FreeSurface(s);
    } catch (const engine::AssetError&) {
    }
    return 0;
}
