// The generated art as the game meets it: every creature model and prop template instantiated from the
// shipped assets and held to the shape the game's code relies on.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/components.h"
#include "engine/physics/physics.h"
#include "engine/render/armature.h"
#include "engine/ui/armature.h"
#include "engine/ui/widgets.h"
#include "gameplay/obj_coll.h"
#include "gameplay/props.h"
#include "shell/entry.h"
#include "shell/game_context.h"
#include "tests/support/engine_fixture.h"

namespace {

class ArtTest : public quorl_test::EngineTest {
protected:
    ArtTest() : EngineTest(QUORL_SOURCE_ASSETS) {
        quorl::registerGameComponents(eng());
        quorl::bindEngine(&eng());
    }
    ~ArtTest() override { quorl::bindEngine(nullptr); }

    engine::Node& make(const std::string& path) { return eng().resources().instantiate(path, nullptr); }
};

// The armature on `node`, which must play (or be able to play) `animation`.
const engine::ArmatureData& armatureOn(const engine::Node& node, const std::string& animation) {
    const auto* a = node.get<engine::Armature>();
    if (!a || !a->data()) {
        ADD_FAILURE() << node.name() << " has no armature data";
        static const engine::ArmatureData none;
        return none;
    }
    EXPECT_GT(engine::armatureDuration(*a->data(), animation), 0)
        << node.name() << " lacks '" << animation << "'";
    return *a->data();
}

TEST_F(ArtTest, CreatureModelsHoldTheGamesContractAndGrowWithGrade) {
    const std::vector<std::string> order{"Body", "Canvas", "Sprite", "UpGrade", "MaxFX", "FireDragon"};
    for (int route = 1; route <= 2; ++route) {
        float lastSize = 0, lastRadius = 0;
        for (int grade = 1; grade <= 10; ++grade) {
            char name[8];
            std::snprintf(name, sizeof name, "R%d_%02d", route, grade);
            SCOPED_TRACE(name);
            engine::Node& model = make(std::string("Prefabs/Models/") + name);
            EXPECT_EQ(model.name(), name);

            ASSERT_EQ(model.childCount(), order.size());
            for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(model.child(i)->name(), order[i]);

            const auto* collider = model.get<engine::Collider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_EQ(collider->tag, "Obj");
            EXPECT_EQ(collider->shape, engine::Collider::Shape::Circle);

            // The body plays its breathing loop and stays cheap to draw with fifty on the field.
            const auto& body = armatureOn(*model.child(0), "idle");
            EXPECT_TRUE(model.child(0)->get<engine::Armature>()->playing());
            EXPECT_LE(body.parts.size(), 40u);
            const float size = std::max(body.size.x, body.size.y);
            EXPECT_GT(size, lastSize) << "a grade must be bigger than the one below";
            EXPECT_GT(collider->radius, lastRadius);
            EXPECT_NEAR(collider->radius / size, 0.42f, 0.1f);
            lastSize = size;
            lastRadius = collider->radius;

            engine::Node* lv = model.findPath("Canvas/LV");
            ASSERT_NE(lv, nullptr);
            EXPECT_NE(lv->get<engine::Text>(), nullptr);
            engine::Node* hp = model.findPath("Canvas/HP");
            ASSERT_NE(hp, nullptr);
            ASSERT_EQ(hp->childCount(), 3u);
            for (size_t i = 0; i < 3; ++i) EXPECT_NE(hp->child(i)->get<engine::Image>(), nullptr);

            // Effects wait for the game to play them; the top-grade aura starts hidden (its armature
            // is read when it first shows).
            engine::Node* aura = model.find("MaxFX");
            EXPECT_FALSE(aura->activeSelf());
            aura->setActive(true);
            for (const char* fx : {"Sprite", "UpGrade", "MaxFX", "FireDragon"}) {
                engine::Node* n = model.find(fx);
                armatureOn(*n, "Sprite");
                EXPECT_FALSE(n->get<engine::Armature>()->playing()) << fx;
            }

            // The game's own reading of the model accepts it.
            auto* coll = model.get<quorl::ObjColl>();
            ASSERT_NE(coll, nullptr);
            EXPECT_NO_THROW(coll->Init());
            EXPECT_EQ(coll->HPimages.size(), 3u);
            model.destroy();
        }
    }
}

TEST_F(ArtTest, PropItemsCarryTheirKindAColliderAndAnIcon) {
    struct Case {
        const char* path;
        bool (*isKind)(const engine::Node&);
    };
    const Case cases[] = {
        {"Prefabs/PropItem/MaxGrade",
         [](const engine::Node& n) { return n.get<quorl::PropMaxGrade>() != nullptr; }},
        {"Prefabs/PropItem/UPEX", [](const engine::Node& n) { return n.get<quorl::PropUPEX>() != nullptr; }},
        {"Prefabs/PropItem/Bomb", [](const engine::Node& n) { return n.get<quorl::PropBomb>() != nullptr; }},
        {"Prefabs/PropItem/DoubleEX",
         [](const engine::Node& n) { return n.get<quorl::PropDoubleEX>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Node& prop = make(c.path);
        EXPECT_TRUE(c.isKind(prop));
        const auto* collider = prop.get<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->tag, "Item");
        EXPECT_GT(collider->radius, 30);
        ASSERT_GE(prop.childCount(), 1u);
        const auto& icon = armatureOn(*prop.child(0), "idle");
        EXPECT_TRUE(prop.child(0)->get<engine::Armature>()->playing());
        EXPECT_NEAR(std::max(icon.size.x, icon.size.y), 110, 25);
        prop.destroy();
    }
}

// Limbs, feelers and glyphs are strokes; their ends must bulge round past the end points, not stop square.
TEST(ArmatureStrokeTest, EndsAreRoundCaps) {
    const auto data = engine::parseArmature(
        nlohmann::json::parse(R"({"size": [60, 20], "animations": {"idle": {"duration": 1}},
            "parts": [{"name": "bar", "shape": "stroke", "points": [[-20, 0], [20, 0]], "width": 10,
                       "fill": "#ffffff"}]})"),
        "bar.json");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 120, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        engine::ArmatureRenderer armatures(renderer);
        armatures.draw(*data, "idle", 0, {60, 20}, 2, false, 1);
        SDL_RenderFlush(renderer);
    }
    auto alphaAt = [&](int x, int y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        return row[x] >> 24;
    };
    // At 2 px a unit the bar spans x 20..100 and its caps reach 10 px further on the centre line.
    for (int x : {15, 60, 105}) EXPECT_GT(alphaAt(x, 20), 200u) << "inside the bar or a cap at x=" << x;
    for (int x : {11, 109}) EXPECT_LT(alphaAt(x, 11), 40u) << "outside the cap's curve at x=" << x;
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// A screen that closes stops drawing its armatures: their baked frames are freed after a while, the
// frames of armatures still drawn are kept, and drawn again the frames bake to the same pixels.
TEST(ArmatureCacheTest, FramesNotDrawnForAWhileAreFreedAndBakeTheSameAgain) {
    auto load = [](const char* json, const char* name) {
        return engine::parseArmature(nlohmann::json::parse(json), name);
    };
    const auto creature = load(R"({"size": [60, 40], "animations": {"idle": {"duration": 1}},
        "parts": [{"name": "body", "shape": "ellipse", "radii": [24, 14], "fill": "#d04020",
                   "outline": "#301008", "anim": {"idle": {"rotation": {"waves": [[20, 1, 0]]}}}},
                  {"name": "leg", "shape": "stroke", "points": [[0, 0], [26, 18]], "width": 4,
                   "fill": "#301008", "parent": "body"}]})",
                               "creature.json");
    const auto other = load(R"({"size": [20, 20], "animations": {"idle": {"duration": 1}},
        "parts": [{"name": "dot", "shape": "circle", "radius": 8, "fill": "#ffffff"}]})",
                            "other.json");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 120, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    engine::ArmatureRenderer armatures(renderer);
    auto frame = [&](bool both) {  // poses at 0.3 s, 1.5 px a unit, mirrored, on a cleared target
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        if (both) armatures.draw(*creature, "idle", 0.3f, {60, 60}, 1.5f, true, 1);
        armatures.draw(*other, "idle", 0, {160, 60}, 1, false, 1);
        SDL_RenderFlush(renderer);
        armatures.endFrame();
        const auto* px = static_cast<const uint32_t*>(surface->pixels);
        return std::vector<uint32_t>(px, px + surface->pitch / 4 * surface->h);
    };
    for (int i = 0; i < 3; ++i) frame(true);  // the held scale's own frames
    const auto before = frame(true);
    const size_t otherBytes = [&] {
        engine::ArmatureRenderer alone(renderer);
        alone.draw(*other, "idle", 0, {160, 60}, 1, false, 1);
        return alone.cacheBytes();
    }();
    ASSERT_GT(armatures.cacheBytes(), otherBytes);
    for (uint64_t i = 0; i < engine::ArmatureRenderer::kKeepFrames + 64; ++i) frame(false);
    EXPECT_EQ(armatures.cacheBytes(), otherBytes) << "only the armature still drawn keeps its frames";
    for (int i = 0; i < 3; ++i) frame(true);
    EXPECT_TRUE(frame(true) == before) << "baked again, the frames differ";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Numbers past any drawing's needs are refused at load: a stroke 1e30 wide once reached a
// float-to-int cast of the cap's step count.
TEST(ArmatureFormatTest, NumbersBeyondTenThousandAreRefusedNamingTheField) {
    struct Case {
        const char* part;
        const char* mention;
    };
    const Case cases[] = {
        {R"({"name": "bar", "shape": "stroke", "points": [[-20, 0], [20, 0]], "width": 1e30, "fill": "#ffffff"})",
         "'parts[0].width': 1e+30 is beyond"},
        {R"({"name": "dot", "shape": "circle", "center": [0, -20000], "radius": 3, "fill": "#ffffff"})",
         "'parts[0].center[1]': -20000 is beyond"},
        {R"({"name": "bob", "shape": "none", "anim": {"idle": {"scale": {"waves": [[1e12, 1, 0]]}}}})",
         "'parts[0].anim.idle.scale.waves[0][0]'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        const auto j =
            nlohmann::json::parse(std::string(R"({"size": [60, 20], "animations": {"idle": {"duration": 1}},
            "parts": [)") + c.part +
                                  "]}");
        try {
            engine::parseArmature(j, "big.json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("big.json: field ") + c.mention),
                      std::string::npos)
                << e.what();
        }
    }
}

// --- The screens' pictures -----------------------------------------------------------------------

// A shipped PNG as straight RGBA bytes.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[size_t(y * w + x) * 4]; }
    bool rowsEqual(int a, int b) const { return std::equal(at(0, a), at(0, a) + size_t(w) * 4, at(0, b)); }
};

Picture loadPicture(const std::string& path) {
    Picture p;
    const std::string file = std::string(QUORL_SOURCE_ASSETS) + "/" + path + ".png";
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return p;
    }
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    p.w = c->w;
    p.h = c->h;
    p.rgba.resize(size_t(p.w * p.h) * 4);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(&p.rgba[size_t(y * p.w) * 4], static_cast<const uint8_t*>(c->pixels) + y * c->pitch,
                    size_t(p.w) * 4);
    SDL_FreeSurface(c);
    return p;
}

// The sizes the screens' templates are built to.
TEST(ScreenArtTest, EveryPictureIsThereAtItsSizeAndWordsInBothLanguages) {
    struct Case {
        const char* path;
        int w, h;
    };
    const Case fixed[] = {
        {"Art/Routes/menu1", 720, 1280},          {"Art/Routes/menu2", 720, 1280},
        {"Art/Routes/toggle1", 240, 240},         {"Art/Routes/toggle2", 240, 240},
        {"Art/Routes/reel1", 160, 800},           {"Art/Routes/reel2", 160, 800},
        {"Art/UI/Screens/boot_bg", 720, 1280},    {"Art/UI/Screens/button_green", 400, 120},
        {"Art/UI/Screens/button_blue", 400, 120}, {"Art/UI/Screens/button_orange", 400, 120},
        {"Art/UI/Screens/button_grey", 300, 100}, {"Art/UI/Screens/ad_mark", 64, 64},
        {"Art/UI/Screens/bar_frame", 520, 48},    {"Art/UI/Screens/bar_fill", 500, 30},
        {"Art/UI/Screens/reel_frame", 600, 260},  {"Art/UI/Screens/ring_bg", 300, 300},
        {"Art/UI/Screens/ring_fill", 300, 300},   {"Art/UI/Screens/board", 640, 620},
        {"Art/UI/Screens/row", 600, 70},          {"Art/UI/Screens/row_player", 600, 70},
        {"Art/UI/Screens/close", 96, 96},         {"Art/UI/Screens/switch_on", 120, 64},
        {"Art/UI/Screens/switch_off", 120, 64},   {"Art/UI/Screens/icon_music", 64, 64},
        {"Art/UI/Screens/icon_sound", 64, 64},    {"Art/UI/Screens/icon_vibration", 64, 64},
        {"Art/UI/Screens/icon_settings", 64, 64}, {"Art/UI/Screens/icon_pause", 64, 64},
        {"Art/UI/Screens/icon_back", 64, 64},     {"Art/UI/Screens/lock", 64, 64},
        {"Art/UI/Screens/shade", 16, 16},
        {"Art/UI/Screens/burst", 256, 256},
    };
    for (const Case& c : fixed) {
        SCOPED_TRACE(c.path);
        const Picture p = loadPicture(c.path);
        EXPECT_EQ(p.w, c.w);
        EXPECT_EQ(p.h, c.h);
    }
    // Words: the logo, titles and captions, each in English and Chinese; the text keeps clear of every edge,
    // so nothing is cut, and the two languages are different pictures.
    const Case words[] = {
        {"logo", 560, 300},
        {"loading", 300, 80},
        {"play", 300, 80},
        {"worlds", 300, 80},
        {"settings", 300, 80},
        {"worlds_title", 480, 100},
        {"settings_title", 480, 100},
        {"spin", 300, 80},
        {"revive", 300, 80},
        {"no_thanks", 300, 80},
        {"triple", 300, 80},
        {"continue", 300, 80},
        {"revive_title", 480, 100},
        {"end_title", 480, 100},
        {"score", 300, 80},
        {"best", 300, 80},
        {"music", 300, 80},
        {"sound", 300, 80},
        {"vibration", 300, 80},
        {"garden", 300, 80},
        {"reef", 300, 80},
        {"leaderboard", 300, 80},
        {"kill", 300, 80},
        {"kills", 300, 80},
        {"tap", 300, 80},
        {"incoming_title", 480, 100},
        {"paused_title", 480, 100},
        {"resume", 300, 80},
        {"end_run", 300, 80},
        {"levelup_title", 480, 100},
        {"new_best", 300, 80},
        {"start_level", 300, 80},
        {"unlocked_title", 480, 100},
    };
    for (const Case& c : words) {
        SCOPED_TRACE(c.path);
        Picture lang[2];
        for (int i = 0; i < 2; ++i) {
            lang[i] = loadPicture(std::string("Art/UI/Text/") + c.path + (i == 0 ? "_en" : "_cn"));
            ASSERT_EQ(lang[i].w, c.w);
            ASSERT_EQ(lang[i].h, c.h);
            int edgeInk = 0, ink = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const bool drawn = lang[i].at(x, y)[3] > 8;
                    ink += drawn;
                    edgeInk += drawn && (x < 2 || y < 2 || x >= c.w - 2 || y >= c.h - 2);
                }
            EXPECT_EQ(edgeInk, 0) << (i == 0 ? "_en" : "_cn") << " touches its edge";
            EXPECT_GT(ink, c.w * c.h / 20) << (i == 0 ? "_en" : "_cn") << " is nearly empty";
        }
        EXPECT_NE(lang[0].rgba, lang[1].rgba);
    }
}

// Words are pictures in both languages: no English picture without its Chinese twin, nor the
// other way round, anywhere in the art.
TEST(ScreenArtTest, EveryLocalisedPictureHasItsTwin) {
    int pairs = 0;
    for (const auto& f :
         std::filesystem::recursive_directory_iterator(std::string(QUORL_SOURCE_ASSETS) + "/Art")) {
        const std::string name = f.path().filename().string();
        for (const auto& [mine, twin] : {std::pair{"_en.png", "_cn.png"}, std::pair{"_cn.png", "_en.png"}}) {
            if (name.size() < 7 || name.compare(name.size() - 7, 7, mine) != 0) continue;
            const auto other = f.path().parent_path() / (name.substr(0, name.size() - 7) + twin);
            EXPECT_TRUE(std::filesystem::exists(other)) << f.path() << " has no " << other.filename();
            pairs += mine[1] == 'e';
        }
    }
    EXPECT_GT(pairs, 20);
}

// Every button of every screen is at least a thumb (96 canvas px) each way, and a picture drawn
// unsliced on it reaches its box's edges, so what a player sees is what a press hits.
TEST(ScreenArtTest, EveryButtonIsAThumbWideAndDrawnToItsBox) {
    int buttons = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(QUORL_SOURCE_ASSETS) + "/Prefabs/UI")) {
        std::ifstream in(file.path());
        const nlohmann::json screen = nlohmann::json::parse(in);
        std::vector<const nlohmann::json*> open{&screen};
        while (!open.empty()) {
            const nlohmann::json& n = *open.back();
            open.pop_back();
            if (!n.is_object()) continue;
            if (const auto kids = n.find("children"); kids != n.end())
                for (const auto& c : *kids) open.push_back(&c);
            const auto comps = n.value("components", nlohmann::json::array());
            const bool button = std::any_of(comps.begin(), comps.end(),
                                            [](const auto& c) { return c.at("type") == "Button"; });
            const auto rect = n.value("rect", nlohmann::json::object());
            if (!button || rect.contains("anchorMin")) continue;
            ++buttons;
            SCOPED_TRACE(file.path().filename().string() + ": " + n.at("name").get<std::string>());
            const auto size = rect.value("size", nlohmann::json::array({0, 0}));
            const float w = size[0].get<float>(), h = size[1].get<float>();
            EXPECT_GE(std::min(w, h), 96);
            for (const auto& c : comps) {
                if (c.at("type") != "Image" || !c.contains("picture") || c.contains("slice")) continue;
                const Picture p = loadPicture(c.at("picture"));
                int x0 = p.w, x1 = -1, y0 = p.h, y1 = -1;
                for (int y = 0; y < p.h; ++y)
                    for (int x = 0; x < p.w; ++x)
                        if (p.at(x, y)[3] > 8)
                            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y),
                            y1 = std::max(y1, y);
                EXPECT_GE(float(x1 - x0 + 1) / float(p.w) * w, 0.9f * w) << c.at("picture");
                EXPECT_GE(float(y1 - y0 + 1) / float(p.h) * h, 0.9f * h) << c.at("picture");
            }
        }
    }
    EXPECT_GT(buttons, 10);
}

// The start screen's reels sit in the frame's windows: each reel's corners fall on the frame's cut-out
// windows, and the frame is drawn just beyond the reel's sides.
TEST(ScreenArtTest, StartScreenReelsFillTheFramesWindows) {
    std::ifstream in(std::string(QUORL_SOURCE_ASSETS) + "/Prefabs/UI/StartUI.json");
    const nlohmann::json screen = nlohmann::json::parse(in);
    auto rectOf = [&](const char* name) {
        for (const auto& child : screen.at("children"))
            if (child.at("name") == name) return child.at("rect");
        ADD_FAILURE() << "no " << name;
        return nlohmann::json{{"size", {0, 0}}, {"pos", {0, 0}}};
    };
    const Picture frame = loadPicture("Art/UI/Screens/reel_frame");
    const auto frameRect = rectOf("ReelFrame");
    ASSERT_EQ(frame.w, frameRect["size"][0].get<int>());
    ASSERT_EQ(frame.h, frameRect["size"][1].get<int>());
    const float fx = frameRect["pos"][0].get<float>(), fy = frameRect["pos"][1].get<float>();
    // A canvas point (y up, centred) as a pixel of the frame's picture (y down).
    auto alpha = [&](float x, float y) {
        const int px = int(std::floor(x - fx + frame.w / 2.0f)),
                  py = int(std::floor(frame.h / 2.0f - (y - fy)));
        if (px < 0 || py < 0 || px >= frame.w || py >= frame.h) return -1;
        return int(frame.at(px, py)[3]);
    };
    for (const char* name : {"RawImage1", "RawImage2", "RawImage3"}) {
        SCOPED_TRACE(name);
        const auto r = rectOf(name);
        const float cx = r["pos"][0].get<float>(), cy = r["pos"][1].get<float>();
        const float hw = r["size"][0].get<float>() / 2, hh = r["size"][1].get<float>() / 2;
        // The windows are clear across the middle and shaded towards the top and bottom.
        for (float sx : {-1.0f, 1.0f}) {
            EXPECT_EQ(alpha(cx + sx * (hw - 1), cy), 0) << "side " << sx;
            EXPECT_GT(alpha(cx + sx * (hw + 6), cy), 200) << "no frame beside side " << sx;
            for (float sy : {-1.0f, 1.0f})
                EXPECT_LT(alpha(cx + sx * (hw - 4), cy + sy * (hh - 4)), 160) << "corner " << sx << "," << sy;
        }
        for (float sy : {-1.0f, 1.0f})
            EXPECT_GT(alpha(cx, cy + sy * (hh + 6)), 200) << "no frame beyond " << sy;
    }
}

// A reel shows through a window 0.2 of its height, moving up in v: its five sections must repeat with no
// seam and hold the grades bottom to top.
TEST(ScreenArtTest, ReelsTileWithoutASeamAndGrowFromTheBottomSection) {
    for (const char* path : {"Art/Routes/reel1", "Art/Routes/reel2"}) {
        SCOPED_TRACE(path);
        const Picture p = loadPicture(path);
        ASSERT_EQ(p.w, 160);
        ASSERT_EQ(p.h, 800);
        // Every section starts and ends with the same rows as the picture's own ends, which meet when it
        // wraps.
        for (int k = 1; k < 5; ++k) {
            EXPECT_TRUE(p.rowsEqual(0, 160 * k)) << "top row of the section " << k << " from the top";
            EXPECT_TRUE(p.rowsEqual(799, 160 * k - 1))
                << "bottom row of the section " << k - 1 << " from the top";
        }
        // Creatures have dark outlines; their spread across a section's upper part grows with the grade.
        auto spread = [&](int fromBottom) {
            const int top = (4 - fromBottom) * 160;
            int x0 = 160, x1 = -1;
            for (int y = top + 8; y < top + 100; ++y)
                for (int x = 0; x < 160; ++x) {
                    const uint8_t* c = p.at(x, y);
                    if (0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2] < 70) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                    }
                }
            return x1 - x0;
        };
        EXPECT_GT(spread(0), 30) << "no creature in the bottom section";
        EXPECT_GT(spread(4), spread(0) + 10) << "the top section must hold the largest grade";
    }
}

std::shared_ptr<const engine::ArmatureData> loadArmature(const std::string& res) {
    const std::string file = std::string(QUORL_SOURCE_ASSETS) + "/" + res + ".json";
    std::ifstream in(file);
    return engine::parseArmature(nlohmann::json::parse(in), file);
}

// Bounds of what one baked frame of `data` draws at one pixel per unit, relative to its centre (y down);
// empty when it draws nothing.
struct Drawn {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
    bool empty() const { return x1 < x0; }
    void add(const Drawn& o) {
        x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0), x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
    }
};
Drawn drawnFrame(const engine::ArmatureData& data, const std::string& anim, int frame,
                 std::vector<Uint32>* pixels) {
    // A canvas well beyond the baked frame, so a pose cut off at the frame's edge still shows there.
    const int w = int(data.size.x) * 2 + 16, h = int(data.size.y) * 2 + 16;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Drawn d;
    if (!renderer) {
        ADD_FAILURE() << SDL_GetError();
        SDL_FreeSurface(surface);
        return d;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    {
        engine::ArmatureRenderer armatures(renderer);
        const float cycle = engine::armatureDuration(data, anim);
        armatures.draw(data, anim, cycle * (float(frame) + 0.5f) / engine::ArmatureRenderer::kFramesPerCycle,
                       {float(w) / 2, float(h) / 2}, 1, false, 1);
        SDL_RenderFlush(renderer);
    }
    for (int y = 0; y < h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < w; ++x) {
            if (pixels) pixels->push_back(row[x]);
            if ((row[x] >> 24) == 0) continue;
            d.add({x - w / 2, y - h / 2, x + 1 - w / 2, y + 1 - h / 2});
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return d;
}

// The menu's armatures are baked a frame per pose at their drawn size, so none may span the screen.
TEST(ScreenArtTest, EveryMenuArmatureIsSmall) {
    int count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(QUORL_SOURCE_ASSETS) + "/Art/Menu")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        const auto data = loadArmature("Art/Menu/" + entry.path().stem().string());
        EXPECT_LE(data->size.x, 320);
        EXPECT_LE(data->size.y, 320);
        ++count;
    }
    EXPECT_GE(count, 13) << "twelve menu creatures and the route emblem";
}

// Each menu creature breathes and drifts slowly, and every one of its baked frames stays within its box (a
// pose beyond it would be cut off) while the box is not much bigger than what it draws (that would waste
// memory).
TEST(ScreenArtTest, MenuCreaturesMoveSlowlyWithinBoxesTheyFill) {
    for (const char* route : {"garden", "reef"}) {
        for (int i = 1; i <= 6; ++i) {
            const std::string res = std::string("Art/Menu/") + route + std::to_string(i);
            SCOPED_TRACE(res);
            const auto data = loadArmature(res);
            EXPECT_GE(engine::armatureDuration(*data, "idle"), 2.0f) << "a slow idle";
            const int hw = int(data->size.x / 2), hh = int(data->size.y / 2);
            Drawn all;
            std::vector<Uint32> first, middle;
            for (int k = 0; k < engine::ArmatureRenderer::kFramesPerCycle; ++k) {
                const Drawn d = drawnFrame(*data, "idle", k, k == 0 ? &first : k == 12 ? &middle : nullptr);
                ASSERT_FALSE(d.empty()) << "frame " << k;
                EXPECT_TRUE(d.x0 >= -hw && d.x1 <= hw && d.y0 >= -hh && d.y1 <= hh)
                    << "frame " << k << " draws [" << d.x0 << ", " << d.x1 << "] x [" << d.y0 << ", " << d.y1
                    << "] beyond its box " << data->size.x << " x " << data->size.y;
                all.add(d);
            }
            EXPECT_GE(all.x1 - all.x0, 0.8f * data->size.x);
            EXPECT_GE(all.y1 - all.y0, 0.8f * data->size.y);
            EXPECT_NE(first, middle) << "it moves";
        }
    }
}

// The nodes the menu's template takes from the art tool: six creatures per route, each box on the screen, in
// the top or bottom third (the buttons sit in the middle one), apart from each other, and loadable as a
// template.
TEST_F(ArtTest, MenuLayoutPlacesEachRoutesCreaturesAwayFromTheButtons) {
    std::ifstream in(std::string(QUORL_SOURCE_ASSETS) + "/../tools/art/menu_layout.json");
    ASSERT_TRUE(in) << "tools/art/menu_layout.json";
    const nlohmann::json layout = nlohmann::json::parse(in);
    for (const char* anim : {"Anim1", "Anim2"}) {
        SCOPED_TRACE(anim);
        ASSERT_TRUE(layout.contains(anim));
        const nlohmann::json& nodes = layout[anim];
        ASSERT_EQ(nodes.size(), 6u);
        struct Box {
            float x0, y0, x1, y1;
        };
        std::vector<Box> boxes;
        for (const auto& n : nodes) {
            SCOPED_TRACE(n["name"].get<std::string>());
            const float x = n["rect"]["pos"][0], y = n["rect"]["pos"][1];
            const float w = n["rect"]["size"][0], h = n["rect"]["size"][1];
            const auto data = loadArmature(n["components"][0]["data"].get<std::string>());
            EXPECT_EQ(w, data->size.x);
            EXPECT_EQ(h, data->size.y);
            const Box b{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
            EXPECT_TRUE(b.x0 >= -360 && b.x1 <= 360 && b.y0 >= -640 && b.y1 <= 640) << "on the screen";
            EXPECT_TRUE(b.y0 >= 1280 / 6.0f || b.y1 <= -1280 / 6.0f) << "clear of the middle third";
            for (const Box& o : boxes)
                EXPECT_FALSE(b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1) << "overlaps another";
            boxes.push_back(b);
        }
        engine::Node& root = eng().resources().instantiate(
            nlohmann::json{{"name", anim}, {"children", nodes}}, "menu_layout.json", nullptr);
        ASSERT_EQ(root.childCount(), 6u);
        for (size_t i = 0; i < root.childCount(); ++i) {
            const auto* a = root.child(i)->get<engine::Armature>();
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(a->playing());
            EXPECT_EQ(a->animation(), "idle");
        }
        root.destroy();
    }
}

// The route emblem is lively when open and dark and still when locked.
TEST(ScreenArtTest, TheLockedEmblemIsDarkAndStill) {
    const auto badge = loadArmature("Art/Menu/route2_badge");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 240, 240, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    // Mean brightness and the pixels of one pose over a white ground.
    auto pose = [&](const char* anim, float t, double* brightness) {
        SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
        SDL_RenderClear(renderer);
        {
            engine::ArmatureRenderer armatures(renderer);
            armatures.draw(*badge, anim, t * engine::armatureDuration(*badge, anim), {120, 120}, 1, false, 1);
            SDL_RenderFlush(renderer);
        }
        std::vector<Uint32> px(size_t(240 * 240));
        double sum = 0;
        for (int y = 0; y < 240; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                              y * surface->pitch);
            for (int x = 0; x < 240; ++x) {
                px[size_t(y * 240 + x)] = row[x];
                sum += ((row[x] >> 16) & 0xff) + ((row[x] >> 8) & 0xff) + (row[x] & 0xff);
            }
        }
        *brightness = sum / (240.0 * 240 * 3);
        return px;
    };
    double open0 = 0, open1 = 0, locked0 = 0, locked1 = 0;
    const auto a = pose("newAnimation", 0, &open0), b = pose("newAnimation", 0.3f, &open1);
    const auto c = pose("hei", 0, &locked0), d = pose("hei", 0.5f, &locked1);
    EXPECT_NE(a, b) << "the open emblem moves";
    EXPECT_EQ(c, d) << "the locked emblem stays still";
    EXPECT_LT(locked0, open0 - 30) << "the locked emblem is dark";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
