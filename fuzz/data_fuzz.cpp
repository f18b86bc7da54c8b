// The JSON assets through Resources on any bytes: the same text as a template (built, woken, run
// for a frame and destroyed) and as the grade and stage data; each is read, or an AssetError.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/asset_error.h"
#include "engine/engine.h"
#include "gameplay/data.h"

namespace {
engine::Engine& engineOverShippedAssets() {
    static std::unique_ptr<engine::Engine> e = [] {
        engine::EngineConfig c;
        c.assets = QUORL_SOURCE_ASSETS;  // so a template may name the game's pictures and models
        c.quietLog = true;
        return std::make_unique<engine::Engine>(c);
    }();
    return *e;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Engine& e = engineOverShippedAssets();
    nlohmann::json json;
    try {
        json =
            engine::Resources::parseJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const engine::AssetError&) {
        return 0;
    }
    try {
        engine::Node& n = e.resources().instantiate(json, "fuzz.json", nullptr);
        e.frame(16667);
        n.destroy();
    } catch (const engine::AssetError&) {
    }
    e.frame(16667);
    try {
        quorl::loadObjDateInfo(e.resources(), json, "fuzz.json");
    } catch (const engine::AssetError&) {
    }
    try {
        quorl::loadLevelDataInfo(e.resources(), json, "fuzz.json");
    } catch (const engine::AssetError&) {
    }
    return 0;
}
