// quorl-art: regenerates the game's procedural art under an assets folder (and the menu's creature layout
// beside this source), or draws contact sheets of it.
//   quorl-art ASSETS_DIR
//   quorl-art --sheet OUT.png ASSETS_DIR
//   quorl-art --screens OUT.png ASSETS_DIR
//   quorl-art --frames OUT.png ASSETS_DIR RESOURCE [ANIMATION [PX_PER_UNIT]]
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/asset_error.h"
#include "engine/render/armature.h"
#include "tools/art/art.h"

namespace {

// Writes one armature and reads it back through the engine's parser, so a bad file stops the tool here.
void armature(const std::filesystem::path& assets, const std::string& res, const art::Json& j) {
    const auto file = assets / (res + ".json");
    art::writeJson(file, j);
    engine::parseArmature(j, file.string());
}

// The field shows about fifty creatures at once; a creature beyond this many parts costs too much to bake.
constexpr size_t kCreatureParts = 40;

void creature(const std::filesystem::path& assets, int route, int grade, const art::Json& j) {
    const std::string res = "Art/Creatures/" + art::creatureName(route, grade);
    if (j["parts"].size() > kCreatureParts)
        throw std::runtime_error(res + ": " + std::to_string(j["parts"].size()) + " parts, more than " +
                                 std::to_string(kCreatureParts));
    armature(assets, res, j);
}

int generate(const std::filesystem::path& assets) {
    for (int g = 1; g <= art::kGrades; ++g) {
        creature(assets, 1, g, art::gardenCreature(g));
        creature(assets, 2, g, art::reefCreature(g));
    }
    for (const char* fx : {"upgrade", "firedragon", "sprite", "maxfx"}) armature(assets, std::string("Art/FX/") + fx, art::effect(fx));
    for (const char* p : {"maxgrade", "upex", "bomb", "doubleex"}) armature(assets, std::string("Art/Props/") + p, art::prop(p));
    // The menu's creatures, and the nodes that place them in the menu's template.
    art::Json layout = art::Json::object();
    for (int route = 1; route <= 2; ++route) {
        art::Json nodes = art::Json::array();
        for (const art::MenuCreature& c : art::menuCreatures(route)) {
            const art::Json j = art::menuCreature(route, c);
            armature(assets, "Art/Menu/" + c.name, j);
            nodes.push_back(art::menuLayoutNode(c, j));
        }
        layout[route == 1 ? "Anim1" : "Anim2"] = nodes;
    }
    art::writeJson(QUORL_ART_LAYOUT, layout);
    armature(assets, "Art/Menu/route2_badge", art::routeBadge(2, true));
    art::writePictures(assets);
    art::writeScreenPictures(assets);
    art::writeTemplates(assets);
    std::printf("art written under %s, the menu's layout to %s\n", assets.string().c_str(), QUORL_ART_LAYOUT);
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: quorl-art ASSETS_DIR\n"
                 "       quorl-art --sheet OUT.png ASSETS_DIR\n"
                 "       quorl-art --screens OUT.png ASSETS_DIR\n"
                 "       quorl-art --frames OUT.png ASSETS_DIR RESOURCE [ANIMATION [PX_PER_UNIT]]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && argv[1][0] != '-') return generate(argv[1]);
        if (argc == 4 && std::strcmp(argv[1], "--sheet") == 0) return art::renderSheet(argv[2], argv[3]);
        if (argc == 4 && std::strcmp(argv[1], "--screens") == 0) return art::renderScreensSheet(argv[2], argv[3]);
        if (argc >= 5 && argc <= 7 && std::strcmp(argv[1], "--frames") == 0)
            return art::renderFrames(argv[2], argv[3], argv[4], argc > 5 ? argv[5] : "idle",
                                     argc > 6 ? std::stof(argv[6]) : 2.0f);
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorl-art: %s\n", e.what());
        return 1;
    }
}
