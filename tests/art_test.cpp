// The generated art as the game meets it: every creature model and prop template instantiated from the
// shipped assets and held to the shape the game's code relies on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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

            // Effects wait for the game to play them; the top-grade aura starts hidden.
            for (const char* fx : {"Sprite", "UpGrade", "MaxFX", "FireDragon"}) {
                engine::Node* n = model.find(fx);
                armatureOn(*n, "Sprite");
                EXPECT_FALSE(n->get<engine::Armature>()->playing()) << fx;
            }
            EXPECT_FALSE(model.find("MaxFX")->activeSelf());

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

}  // namespace
