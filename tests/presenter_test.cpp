// The SDL presenter, drawn off screen (and a dummy-driver window for input): pixels are checked
// where the scene puts things. Runs with SDL_VIDEODRIVER=dummy.
#include "engine/render/sdl_presenter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/armature.h"
#include "engine/resources/resources.h"
#include "engine/time/routine.h"
#include "engine/ui/armature.h"
#include "engine/ui/widgets.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct Rgb {
    int r, g, b;
};
Rgb rgb(uint32_t argb) { return {int(argb >> 16 & 255), int(argb >> 8 & 255), int(argb & 255)}; }
bool isBlack(uint32_t argb) { return (argb & 0xFFFFFF) == 0; }

// The pixels of rows y0 to y1 (exclusive) across the 720-wide canvas.
std::vector<uint32_t> rows(const engine::SdlPresenter& p, int y0, int y1) {
    std::vector<uint32_t> px;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 720; ++x) px.push_back(p.pixel(x, y));
    return px;
}

// Writes a PNG whose pixel (x, y) (y down) is colour(x, y) as 0xAARRGGBB.
template <class F>
void writePng(const fs::path& file, int w, int h, F colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = colour(x, y);
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

class PresenterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("quorl_presenter_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        writePng(dir_ / "white.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
        writePng(dir_ / "red.png", 4, 4, [](int, int) { return 0xFFFF0000u; });
        // Left half green, right half blue: shows which part of a texture lands where.
        writePng(dir_ / "halves.png", 16, 2, [](int x, int) { return x < 8 ? 0xFF00FF00u : 0xFF0000FFu; });
        // A red 2-pixel frame around white, for nine-slicing.
        writePng(dir_ / "frame.png", 8, 8,
                 [](int x, int y) { return x < 2 || y < 2 || x >= 6 || y >= 6 ? 0xFFFF0000u : 0xFFFFFFFFu; });
        // Colours and alpha that change across the picture, so a wrong stretch or tint shows.
        writePng(dir_ / "soft.png", 16, 16, [](int x, int y) {
            return uint32_t(40 + x * 13) << 24 | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x80u;
        });
        // A rounded panel: an opaque inside, soft corners and a clear margin around it.
        writePng(dir_ / "panel.png", 40, 20, [](int x, int y) {
            const float cx = std::clamp(float(x) + 0.5f, 7.0f, 33.0f),
                        cy = std::clamp(float(y) + 0.5f, 7.0f, 13.0f);
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            const uint32_t a = x < 1 || y < 1 || x >= 39 || y >= 19 || d > 6 ? 0 : d > 5 ? 0x80 : 0xFF;
            return a << 24 | uint32_t(x * 6) << 16 | uint32_t(200 - y * 5) << 8 | 0x60u;
        });
        // Clear margins around its ink (x 5..17, y 3..14), with clear and soft pixels inside too.
        writePng(dir_ / "margins.png", 24, 20, [](int x, int y) {
            if (x < 5 || x >= 18 || y < 3 || y >= 15 || (x + y) % 7 == 0) return 0u;
            const uint32_t a = (x * 37 + y * 11) % 3 == 0 ? 0x50 : 0xFF;
            return a << 24 | uint32_t(x * 10) << 16 | uint32_t(250 - y * 9) << 8 | uint32_t(x * y);
        });
        writePng(dir_ / "clear.png", 8, 8, [](int, int) { return 0x00FFFFFFu; });
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    PresenterTest() : engine_(config()), out_(SdlPresenter::Mode::Offscreen, 720, 1280) {
        canvas_ = &engine_.scene().create("Canvas");
        canvas_->add<Canvas>();
        canvas_->setRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {720, 1280}, {0, 0}});
    }

    static EngineConfig config() {
        EngineConfig c;
        c.assets = dir_;
        c.audio = Audio::Mode::Recording;
        c.quietLog = true;
        return c;
    }

    // A UI node centred at `pos` (canvas units, y up) of `size`.
    Node& box(Vec2 pos, Vec2 size, Node* parent = nullptr) {
        Node& n = engine_.scene().create("box", parent ? parent : canvas_);
        n.setRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos});
        return n;
    }
    Image& image(Vec2 pos, Vec2 size, const char* picture, Color c = {}, Node* parent = nullptr) {
        auto& img = box(pos, size, parent).add<Image>();
        if (picture) img.setPicture(engine_.resources().picture(picture));
        img.setColor(c);
        return img;
    }
    // The pixel under a canvas point, on the 720 × 1280 surface.
    uint32_t at(float wx, float wy) { return out_.pixel(int(wx + 360), int(640 - wy)); }
    void draw() { out_.draw(engine_.scene()); }

    static inline fs::path dir_;
    Engine engine_;
    SdlPresenter out_;
    Node* canvas_ = nullptr;
};

TEST_F(PresenterTest, ImagesDrawTheirPictureTintedOrAFlatColour) {
    image({-200, 400}, {100, 100}, "red");
    image({0, 400}, {100, 100}, "white", {0, 1, 0, 1});
    image({200, 400}, {100, 100}, nullptr, {0, 0, 1, 1});
    draw();
    EXPECT_EQ(at(-200, 400) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(at(0, 400) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(at(200, 400) & 0xFFFFFF, 0x0000FFu);
    // Edges land on the rect: 50 units either side of the centre.
    EXPECT_EQ(at(-200 + 49, 400) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(isBlack(at(-200 + 52, 400)));
    EXPECT_TRUE(isBlack(at(-200, 400 + 52)));
    EXPECT_TRUE(isBlack(at(0, 0)));
}

TEST_F(PresenterTest, CanvasGroupsAndColourAlphaMultiply) {
    struct Case {
        float outer, inner, colourAlpha;
        int expected;  // grey level of white over black
    };
    for (Case c : {Case{1, 1, 1, 255}, Case{0.5f, 1, 1, 128}, Case{0.5f, 0.5f, 1, 64},
                   Case{1, 0.5f, 0.5f, 64}, Case{0, 1, 1, 0}, Case{1, 1, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.outer << " x " << c.inner << " x " << c.colourAlpha);
        Node& outer = box({0, 0}, {300, 300});
        outer.add<CanvasGroup>().setAlpha(c.outer);
        Node& inner = box({0, 0}, {300, 300}, &outer);
        inner.add<CanvasGroup>().setAlpha(c.inner);
        image({0, 0}, {100, 100}, "white", {1, 1, 1, c.colourAlpha}, &inner);
        draw();
        EXPECT_NEAR(rgb(at(0, 0)).g, c.expected, 3);
        outer.destroy();
        engine_.scene().flushDestroyed();
    }
}

TEST_F(PresenterTest, InactiveNodesAndDisabledGraphicsAreSkipped) {
    Node& parent = box({0, 0}, {100, 100});
    image({0, 0}, {100, 100}, "red", {}, &parent);
    Image& disabled = image({200, 0}, {100, 100}, "red");
    disabled.setEnabled(false);
    parent.setActive(false);
    draw();
    EXPECT_TRUE(isBlack(at(0, 0)));
    EXPECT_TRUE(isBlack(at(200, 0)));
    parent.setActive(true);
    draw();
    EXPECT_EQ(at(0, 0) & 0xFFFFFF, 0xFF0000u);
}

// Pictures decode on their first draw and keep no pixels of their own once a texture holds them;
// another presenter decodes them again for its own texture.
TEST_F(PresenterTest, APictureDecodesOnItsFirstDrawAndFreesItsPixelsOnceUploaded) {
    Image& img = image({0, 0}, {300, 300}, "soft", {1, 0.5f, 0.25f, 1});
    const auto& pic = img.picture();
    EXPECT_FALSE(pic->hasPixels()) << "named, not decoded";
    for (int i = 0; i < 3; ++i) draw();  // the stretched, tinted look is composed from the texture
    EXPECT_FALSE(pic->hasPixels());
    const uint32_t shown = at(0, 0);
    EXPECT_FALSE(isBlack(shown));
    SdlPresenter other(SdlPresenter::Mode::Offscreen, 720, 1280);
    for (int i = 0; i < 3; ++i) other.draw(engine_.scene());
    EXPECT_FALSE(pic->hasPixels());
    EXPECT_EQ(other.pixel(360, 640), shown);
}

// The software renderer keeps stretched copies of pictures and skips the clear under an opaque
// picture that covers the canvas: neither may leave an earlier frame behind.
TEST_F(PresenterTest, AFrameShowsNothingOfTheFramesBefore) {
    Image& ground = image({0, 0}, {720, 1280}, "red");
    for (int i = 0; i < 3; ++i) draw();  // long enough for a stretched copy to be kept
    EXPECT_EQ(at(300, 600) & 0xFFFFFF, 0xFF0000u);

    ground.node().setRectSize({100, 100});
    for (int i = 0; i < 3; ++i) {
        draw();
        EXPECT_TRUE(isBlack(at(300, 600))) << "frame " << i << ": the old full-size copy or no clear";
        EXPECT_EQ(at(0, 0) & 0xFFFFFF, 0xFF0000u) << "frame " << i;
        EXPECT_TRUE(isBlack(at(52, 0))) << "frame " << i;
    }
    ground.setColor({1, 1, 1, 0.5f});  // no longer opaque: blended over a cleared frame
    draw();
    EXPECT_TRUE(isBlack(at(300, 600)));
    EXPECT_NEAR(rgb(at(0, 0)).r, 128, 2);
}

// Looks that hold are composed once at their drawn size (software renderer); a composed frame
// must show what drawing each piece directly shows, and follow a change at once.
TEST_F(PresenterTest, ComposedLooksMatchDrawingThemDirectly) {
    image({0, 0}, {720, 1280}, "halves");                                 // opaque, stretched
    image({-200, 300}, {150, 90}, "soft", {1, 0.5f, 0.25f, 1});           // stretched and tinted
    Image& faded = image({100, 300}, {16, 16}, "soft", {1, 1, 1, 0.5f});  // 1:1, half alpha
    Image& bar = image({0, -100}, {400, 40}, "frame", {0.5f, 1, 1, 0.8f});
    bar.setSliceBorder(2);
    bar.setFillMethod(FillMethod::Horizontal);
    bar.setFillAmount(0.6f);
    image({0, -300}, {720, 150}, nullptr, {0.1f, 0.1f, 0.1f, 0.4f});  // translucent flat colour
    image({0, -500}, {720, 202}, "panel", {0.6f, 0.8f, 1, 1});        // opaque inside, soft edges
    auto frame = [&] {
        std::vector<uint32_t> px;
        for (int y = 0; y < 1280; y += 3)
            for (int x = 0; x < 720; x += 3) px.push_back(out_.pixel(x, y));
        return px;
    };
    auto expectNear = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const char* what) {
        int worst = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const Rgb p = rgb(a[i]), q = rgb(b[i]);
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
        EXPECT_LE(worst, 2) << what;
    };
    draw();  // each look seen once: drawn directly
    const auto direct = frame();
    for (int i = 0; i < 3; ++i) draw();
    expectNear(frame(), direct, "composed frame");

    faded.setColor({1, 1, 1, 1});
    bar.setFillAmount(0.3f);
    draw();
    const auto changedFirst = frame();
    draw();
    expectNear(frame(), changedFirst, "after a change");
    // Past the new fill amount the ground shows, as it does with no bar at all.
    const uint32_t withBar = at(0, -100);
    bar.node().setActive(false);
    draw();
    EXPECT_EQ(withBar, at(0, -100)) << "the bar still shows its old fill amount";
}

TEST_F(PresenterTest, TrimmedCopiesDrawTheSamePixelsAsWholeOnes) {
    // Every kind of copy of a picture with clear margins, over an opaque ground so blending shows,
    // drawn by a presenter that trims and one that copies whole, frame after frame (the first
    // frame draws looks directly, later ones compose them).
    image({0, 0}, {720, 1280}, "halves");
    image({0, 500}, {24, 20}, "margins");                          // 1:1
    image({40.5f, 500.5f}, {24, 20}, "margins");                   // 1:1 on half pixels
    image({-355, 450}, {24, 20}, "margins");                       // partly off the output
    image({80, 500}, {24, 20}, "margins", {1, 0.5f, 0.8f, 0.6f});  // tinted, translucent
    image({0, 400}, {60, 50}, "margins");                          // scaled
    image({-100, 400}, {50, 20}, "margins");                       // scaled one way
    Image& fill = image({100, 400}, {24, 20}, "margins");
    fill.setFillMethod(FillMethod::Horizontal);
    fill.setFillAmount(0.4f);
    Image& fillScaled = image({200, 400}, {72, 40}, "margins", {0.5f, 1, 1, 1});
    fillScaled.setFillMethod(FillMethod::Horizontal);
    fillScaled.setFillAmount(0.7f);
    Image& nine = image({0, 300}, {90, 70}, "margins");
    nine.setSliceBorder(6);
    Image& nineTinted = image({150, 300}, {100, 40}, "margins", {1, 1, 1, 0.7f});
    nineTinted.setSliceBorder(6);
    Image& radial = image({-150, 300}, {48, 40}, "margins");
    radial.setFillMethod(FillMethod::Radial);
    radial.setFillAmount(0.6f);
    for (const auto& [pos, uv] : {std::pair{Vec2{0, 200}, RawImage::UvRect{0, 0, 1, 1}},
                                  std::pair{Vec2{100, 200}, RawImage::UvRect{0.25f, 0.25f, 2, 1.5f}},
                                  std::pair{Vec2{200, 200}, RawImage::UvRect{-0.5f, 0, 1, 1}}}) {
        auto& raw = box(pos, {48, 30}).add<RawImage>();
        raw.setTexture(engine_.resources().picture("margins"));
        raw.setUvRect(uv);
    }
    Node& mask = box({0, 100}, {30, 12});
    mask.add<RectMask>();
    image({3, 0}, {24, 20}, "margins", {}, &mask);  // clipped by the mask
    // An armature's frames, plain and mirrored, on fractional positions (one past the left edge).
    auto data = parseArmature(nlohmann::json::parse(R"({
        "size": [100, 60], "animations": {"idle": {"duration": 1}},
        "parts": [{"name": "body", "shape": "circle", "center": [15, 5], "radius": 20, "fill": "#30C0FF",
                   "soft": 4},
                  {"name": "fin", "shape": "polygon", "points": [[-30, 0], [-10, 10], [-10, -10]],
                   "fill": "#FF804080"}]})"),
                              "trim-armature");
    for (const auto& [pos, flip] : {std::pair{Vec2{100.3f, -200.7f}, false}, std::pair{Vec2{-100.6f, -200.2f}, true},
                                    std::pair{Vec2{-355.6f, -300.5f}, false}}) {
        Node& n = engine_.scene().create("creature");
        n.setLocalPosition(pos);
        auto& arm = n.add<Armature>();
        arm.setData(data);
        arm.setFlipX(flip);
        arm.play("idle", 0);
    }

    SdlPresenter whole(SdlPresenter::Mode::Offscreen, 720, 1280);
    whole.setTrimming(false);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        draw();
        whole.draw(engine_.scene());
        int differ = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x)
                if (out_.pixel(x, y) != whole.pixel(x, y) && differ++ == 0) firstX = x, firstY = y;
        EXPECT_EQ(differ, 0) << "first at " << firstX << ", " << firstY;
    }
}

TEST_F(PresenterTest, AFullyTransparentPictureIsNotCopied) {
    image({0, 0}, {720, 1280}, "halves");
    draw();
    const size_t ground = out_.drawCalls();
    for (Vec2 size : {Vec2{8, 8}, Vec2{30, 20}}) {
        Image& img = image({0, 0}, size, "clear");
        Image& nine = image({0, 100}, {40, 40}, "clear");
        nine.setSliceBorder(2);
        for (int i = 0; i < 3; ++i) draw();
        EXPECT_EQ(out_.drawCalls(), ground);
        img.node().destroy();
        nine.node().destroy();
        engine_.scene().flushDestroyed();
    }
}

TEST_F(PresenterTest, LaterSiblingsAndChildrenDrawOnTop) {
    Node& back = box({0, 0}, {100, 100});
    back.add<Image>().setColor({1, 0, 0, 1});
    image({0, 0}, {50, 50}, nullptr, {0, 0, 1, 1}, &back);  // child of the red one
    image({40, 0}, {40, 40}, nullptr, {0, 1, 0, 1});        // later sibling of the red one
    draw();
    EXPECT_EQ(at(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(at(45, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(at(-40, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(PresenterTest, AfterLayerSubtreesDrawAboveTheRestOfTheirLayer) {
    // A crowd: red, blue and yellow bodies 60 apart, each with a green label whose right end the
    // next body overlaps; a white HUD band after the crowd over the last label's right half.
    Node& field = box({0, 0}, {720, 1280});
    std::vector<Node*> roots, labels;
    const Color bodies[] = {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        Node& root = box({float(i) * 60, 0}, {100, 100}, &field);
        root.add<Image>().setColor(bodies[i]);
        Node& canvas = box({0, 40}, {40, 20}, &root);
        image({0, 0}, {40, 20}, nullptr, {0, 1, 0, 1}, &canvas);
        roots.push_back(&root);
        labels.push_back(&canvas);
    }
    image({150, 40}, {60, 20}, nullptr, {1, 1, 1, 1});
    auto labelEnd = [&](int i) { return at(float(i) * 60 + 15, 40) & 0xFFFFFF; };

    draw();
    EXPECT_EQ(labelEnd(0), 0x0000FFu) << "unmarked, the next body covers the label";
    EXPECT_EQ(labelEnd(1), 0xFFFF00u);

    // Marked, every label shows over every body; the rest keeps its order, the HUD stays on top.
    field.setDrawOrder(DrawOrder::Layer);
    for (Node* l : labels) l->setDrawOrder(DrawOrder::AfterLayer);
    draw();
    EXPECT_EQ(labelEnd(0), 0x00FF00u);
    EXPECT_EQ(labelEnd(1), 0x00FF00u);
    EXPECT_EQ(at(110, 40) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(labelEnd(2), 0xFFFFFFu) << "the HUD, after the layer, is above its labels";
    EXPECT_EQ(at(45, 0) & 0xFFFFFF, 0x0000FFu) << "the bodies keep their order";
    EXPECT_EQ(at(100, 0) & 0xFFFFFF, 0xFFFF00u);

    // A label has its creature's alpha and visibility: hidden or faded with it.
    struct Case {
        float alpha;
        bool active;
        uint32_t expected;  // at the first label's end, over the blue body
    };
    for (Case c : {Case{0, true, 0x0000FFu}, Case{1, false, 0x0000FFu}, Case{0.5f, true, 0x008080u}}) {
        SCOPED_TRACE(testing::Message() << c.alpha << (c.active ? " active" : " inactive"));
        auto& group = roots[0]->add<CanvasGroup>();
        group.setAlpha(c.alpha);
        roots[0]->setActive(c.active);
        draw();
        const Rgb p = rgb(labelEnd(0)), e = rgb(c.expected);
        EXPECT_NEAR(p.r, e.r, 2);
        EXPECT_NEAR(p.g, e.g, 2);
        EXPECT_NEAR(p.b, e.b, 2);
        roots[0]->setActive(true);
        roots[0]->remove(group);
    }

    // And the clip it has in place: a mask around the crowd (x -80..80) cuts the labels too.
    field.rect().sizeDelta = {160, 1280};
    field.add<RectMask>();
    draw();
    EXPECT_EQ(labelEnd(1), 0x00FF00u);
    EXPECT_TRUE(isBlack(at(110, 40))) << "outside the mask";
    EXPECT_EQ(labelEnd(2), 0xFFFFFFu) << "the HUD, outside the masked field, is not clipped";

    // With no layer above it, a marked node draws in place.
    field.setDrawOrder(DrawOrder::InPlace);
    field.get<RectMask>()->setEnabled(false);
    draw();
    EXPECT_EQ(labelEnd(0), 0x0000FFu);
}

TEST_F(PresenterTest, AMaskClipsItsDescendantsToItsRectangleAndNestedMasksIntersect) {
    // The mask spans x -100..100, y -100..100; its red child spans x 0..200, half outside.
    Node& mask = box({0, 0}, {200, 200});
    mask.add<RectMask>();
    Image& child = image({100, 0}, {200, 100}, nullptr, {1, 0, 0, 1}, &mask);
    draw();
    EXPECT_EQ(at(10, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(at(97, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(isBlack(at(103, 0))) << "the half outside the mask is not drawn";
    EXPECT_TRUE(isBlack(at(190, 0)));

    // A mask inside it spanning x 50..250 leaves only their overlap, x 50..100, for its children.
    Node& inner = box({150, 0}, {200, 200}, &mask);
    inner.add<RectMask>();
    child.node().setParent(&inner, true);
    draw();
    EXPECT_TRUE(isBlack(at(40, 0)));
    EXPECT_EQ(at(60, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(isBlack(at(110, 0)));

    // A later sibling of the mask is drawn unclipped again, and so is everything once it is off.
    image({250, 300}, {100, 100}, nullptr, {0, 0, 1, 1});
    draw();
    EXPECT_EQ(at(290, 300) & 0xFFFFFF, 0x0000FFu);
    inner.get<RectMask>()->setEnabled(false);
    mask.get<RectMask>()->setEnabled(false);
    draw();
    EXPECT_EQ(at(190, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(PresenterTest, APictureLargerThanTheOutputShowsTheRightPartWhereverItLies) {
    // 3000 × 2000 units: too large to be composed once, so it is copied straight, cut to what shows.
    struct Case {
        float x;
        float greenAt, blueAt, blackAt;  // canvas x of a green, a blue and an empty pixel (NaN: none)
    };
    const float none = std::nanf("");
    for (const Case& c :
         {Case{0, -120, 120, none}, Case{-1200, none, 290, 310}, Case{1700, 300, none, 190}}) {
        SCOPED_TRACE(c.x);
        Image& img = image({c.x, 0}, {3000, 2000}, "halves");
        for (int frame = 0; frame < 3; ++frame) {  // the same look frame after frame
            draw();
            if (!std::isnan(c.greenAt)) {
                EXPECT_EQ(at(c.greenAt, 0) & 0xFFFFFF, 0x00FF00u);
            }
            if (!std::isnan(c.blueAt)) {
                EXPECT_EQ(at(c.blueAt, 0) & 0xFFFFFF, 0x0000FFu);
            }
            if (!std::isnan(c.blackAt)) {
                EXPECT_TRUE(isBlack(at(c.blackAt, 0)));
            }
        }
        img.node().destroy();
        engine_.scene().flushDestroyed();
    }
}

TEST_F(PresenterTest, HorizontalFillDrawsTheLeftFraction) {
    for (const char* picture : {"red", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(picture ? picture : "flat");
        Image& img = image({0, 0}, {200, 100}, picture, {1, 0, 0, 1});
        img.setFillMethod(FillMethod::Horizontal);
        img.setFillAmount(0.5f);
        draw();
        EXPECT_EQ(at(-90, 0) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(at(-2, 0) & 0xFFFFFF, 0xFF0000u);
        EXPECT_TRUE(isBlack(at(2, 0)));
        EXPECT_TRUE(isBlack(at(90, 0)));
        img.setFillAmount(0);
        draw();
        EXPECT_TRUE(isBlack(at(-90, 0)));
        img.node().destroy();
        engine_.scene().flushDestroyed();
    }
}

TEST_F(PresenterTest, RadialFillIsAClockwisePieFromTwelveOClock) {
    struct Case {
        float amount;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    for (Case c : {Case{0.25f, true, false, false, false}, Case{0.5f, true, true, false, false},
                   Case{0.75f, true, true, true, false}, Case{1, true, true, true, true}}) {
        SCOPED_TRACE(c.amount);
        Image& img = image({0, 0}, {200, 200}, "white");
        img.setFillMethod(FillMethod::Radial);
        img.setFillAmount(c.amount);
        draw();
        EXPECT_EQ(!isBlack(at(60, 60)), c.topRight);
        EXPECT_EQ(!isBlack(at(60, -60)), c.bottomRight);
        EXPECT_EQ(!isBlack(at(-60, -60)), c.bottomLeft);
        EXPECT_EQ(!isBlack(at(-60, 60)), c.topLeft);
        // The pie reaches the rect's corners, not just a circle inside it.
        EXPECT_FALSE(isBlack(at(95, 95)));
        img.node().destroy();
        engine_.scene().flushDestroyed();
    }
}

TEST_F(PresenterTest, NineSliceKeepsCornersAtPictureSize) {
    Image& img = image({0, 0}, {100, 100}, "frame");
    img.setSliceBorder(2);
    draw();
    EXPECT_EQ(at(-49, 49) & 0xFFFFFF, 0xFF0000u);  // corner
    EXPECT_EQ(at(0, 49) & 0xFFFFFF, 0xFF0000u);    // top edge
    EXPECT_EQ(at(-49, 0) & 0xFFFFFF, 0xFF0000u);   // left edge
    // Stretched whole, the 2-pixel frame would be 25 units thick.
    EXPECT_EQ(at(-40, 40) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(at(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PresenterTest, RawImageRepeatsItsTextureAcrossTheUvRect) {
    // halves.png: green left, blue right. A 200-wide rect, so each half-texture is 200/(2w) wide.
    struct Case {
        RawImage::UvRect uv;
        std::string expected;  // colour at x = -75, -25, 25, 75: G or B
    };
    for (const Case& c :
         {Case{{0, 0, 1, 1}, "GGBB"}, Case{{0, 0, 2, 1}, "GBGB"}, Case{{0.5f, 0, 1, 1}, "BBGG"},
          Case{{-0.5f, 3, 1, 1}, "BBGG"}, Case{{0.25f, 0, 0.5f, 1}, "GGBB"}}) {
        SCOPED_TRACE(c.expected);
        Node& n = box({0, 0}, {200, 100});
        auto& raw = n.add<RawImage>();
        raw.setTexture(engine_.resources().picture("halves"));
        raw.setUvRect(c.uv);
        draw();
        std::string seen;
        for (float x : {-75.f, -25.f, 25.f, 75.f}) {
            const Rgb p = rgb(at(x, 0));
            seen += p.g == 255 && p.b == 0 ? 'G' : p.b == 255 && p.g == 0 ? 'B' : '?';
        }
        EXPECT_EQ(seen, c.expected);
        EXPECT_TRUE(isBlack(at(105, 0)));
        n.destroy();
        engine_.scene().flushDestroyed();
    }
}

// Columns of the canvas where a horizontal band of the frame has non-black pixels.
std::pair<int, int> inkColumns(SdlPresenter& p, int y0, int y1) {
    int lo = 10000, hi = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 720; ++x)
            if (!isBlack(p.pixel(x, y))) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
}

TEST_F(PresenterTest, TextLeavesInkAlignedInItsRect) {
    Node& n = box({0, 0}, {600, 100});
    auto& t = n.add<Text>();
    t.setText("Quorl 123");
    t.setFontSize(48);
    t.setColor({1, 1, 1, 1});
    struct Case {
        TextAlign align;
        bool nearLeft, nearRight;
    };
    for (Case c : {Case{TextAlign::Left, true, false}, Case{TextAlign::Center, false, false},
                   Case{TextAlign::Right, false, true}}) {
        SCOPED_TRACE(int(c.align));
        t.setAlign(c.align);
        draw();
        auto [lo, hi] = inkColumns(out_, 590, 690);
        ASSERT_GE(hi, 0) << "no ink";
        EXPECT_GE(lo, 60 - 1);
        EXPECT_LE(hi, 660 + 1);
        EXPECT_EQ(lo < 70, c.nearLeft) << lo;
        EXPECT_EQ(hi > 650, c.nearRight) << hi;
        if (c.align == TextAlign::Center) {
            EXPECT_NEAR((lo + hi) / 2.0, 360, 6);
        }
        // Nothing outside the band: the label is centred vertically in its rect.
        EXPECT_EQ(inkColumns(out_, 560, 585).second, -1);
        EXPECT_EQ(inkColumns(out_, 695, 720).second, -1);
    }
}

TEST_F(PresenterTest, TextOutlineDrawsUnderTheFill) {
    Node& n = box({0, 0}, {600, 200});
    auto& t = n.add<Text>();
    t.setText("IIII");
    t.setFontSize(120);
    t.setColor({1, 1, 1, 1});
    t.setOutline({1, 0, 0, 1}, 6);
    draw();
    bool red = false, white = false;
    for (int x = 200; x < 520; ++x) {
        const Rgb p = rgb(out_.pixel(x, 640));
        red |= p.r == 255 && p.g < 30;
        white |= p.r == 255 && p.g == 255 && p.b == 255;
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(white);
}

TEST_F(PresenterTest, TextIsRenderedAgainOnlyWhenItChanges) {
    Node& n = box({0, 0}, {400, 100});
    auto& t = n.add<Text>();
    t.setText("Score 10");
    const auto base = out_.textRenders();
    auto drawFrames = [&](int k) {
        for (int i = 0; i < k; ++i) draw();
        return out_.textRenders() - base;
    };
    EXPECT_EQ(drawFrames(3), 1u);
    t.setText("Score 10");  // same text: no new revision
    EXPECT_EQ(drawFrames(2), 1u);
    t.setText("Score 20");
    EXPECT_EQ(drawFrames(2), 2u);
    t.setColor({1, 0, 0, 1});
    EXPECT_EQ(drawFrames(2), 3u);
    t.setColor({1, 0, 0, 0.5f});  // alpha is applied when drawing
    n.add<CanvasGroup>().setAlpha(0.5f);
    EXPECT_EQ(drawFrames(2), 3u);
    n.setLocalScale(2);  // a new pixel size
    EXPECT_EQ(drawFrames(2), 4u);
    EXPECT_EQ(out_.cachedLabels(), 1u);
    // Hidden for a while, the label's texture is dropped; shown again, it is rendered again.
    n.setActive(false);
    drawFrames(10);
    EXPECT_EQ(out_.cachedLabels(), 0u);
    n.setActive(true);
    EXPECT_EQ(drawFrames(1), 5u);
}

// Labels of the same text and look share one rendered texture, also after the last one showing it
// went (a creature leaving the field, the next of its grade coming on): no render, the same pixels.
// A label differing in its text or in any part of its look is rendered; each is drawn at its own
// opacity.
TEST_F(PresenterTest, LabelsOfTheSameTextAndLookShareOneRender) {
    struct Look {
        const char* text;
        Color colour;
        Color outline;
        float outlineWidth;
        int size;
        bool bold;
    };
    const Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    const Look first{"LV.3", white, black, 2, 24, true};
    auto show = [&](const Look& l, float y = 0) -> Node& {
        Node& n = box({0, y}, {300, 100});
        auto& t = n.add<Text>();
        t.setText(l.text);
        t.setColor(l.colour);
        t.setFontSize(l.size);
        t.setBold(l.bold);
        t.setOutline(l.outline, l.outlineWidth);
        return n;
    };
    auto pixels = [&](int y0 = 600) {
        std::vector<uint32_t> v;
        for (int y = y0; y < y0 + 80; ++y)
            for (int x = 200; x < 520; ++x) v.push_back(out_.pixel(x, y));
        return v;
    };
    auto leave = [&](Node& n) {
        n.setActive(false);
        for (int i = 0; i < 8; ++i) draw();
    };
    Node& original = show(first);
    draw();
    const auto drawn = pixels();
    leave(original);
    ASSERT_EQ(out_.cachedLabels(), 0u);
    struct Case {
        Look look;
        bool rendered;
    };
    const Case cases[] = {
        {{"LV.4", white, black, 2, 24, true}, true},
        {{"LV.3", {1, 0, 0, 1}, black, 2, 24, true}, true},
        {{"LV.3", white, {0, 0, 1, 1}, 2, 24, true}, true},
        {{"LV.3", white, black, 3, 24, true}, true},
        {{"LV.3", white, black, 2, 26, true}, true},
        {{"LV.3", white, black, 2, 24, false}, true},
        {first, false},
    };
    for (const Case& c : cases) {
        Node& n = show(c.look);
        const auto before = out_.textRenders();
        draw();
        EXPECT_EQ(out_.textRenders() - before, c.rendered ? 1u : 0u)
            << c.look.text << " size " << c.look.size;
        if (!c.rendered) {
            EXPECT_EQ(pixels(), drawn);
        }
        leave(n);
    }
    Node& again = show(first);
    Node& twin = show(first, 300);
    Node& faded = show(first, -300);
    faded.get<Text>()->setColor({1, 1, 1, 0.5f});
    const auto before = out_.textRenders();
    draw();
    EXPECT_EQ(out_.textRenders() - before, 0u);
    EXPECT_EQ(pixels(), drawn);
    EXPECT_EQ(pixels(600 - 300), drawn);
    auto brightest = [](const std::vector<uint32_t>& v) {
        int most = 0;
        for (uint32_t p : v) most = std::max(most, rgb(p).g);
        return most;
    };
    EXPECT_NEAR(brightest(pixels(600 + 300)), 128, 2);
    leave(again);
    leave(twin);
    leave(faded);
}

// A number that changes every frame is put together from glyphs rendered once, and looks as the
// same number rendered whole does (no kerning between digits in the font).
TEST_F(PresenterTest, ANumberChangingEveryFrameIsNotShapedAgain) {
    Node& n = box({0, 0}, {600, 120});
    auto& t = n.add<Text>();
    t.setFontSize(64);
    t.setColor({1, 1, 1, 1});
    t.setOutline({1, 0, 0, 1}, 3);
    const auto ink = [&] {
        int count = 0;
        for (int y = 580; y < 700; ++y)
            for (int x = 0; x < 720; ++x) count += !isBlack(out_.pixel(x, y));
        return std::make_pair(inkColumns(out_, 580, 700), count);
    };
    t.setText("-120.5");
    draw();
    const auto whole = ink();
    const auto base = out_.textRenders();
    for (const char* number : {"7", "88", "-3.25", "1234567890", "-120.5"}) {
        t.setText(number);
        draw();
    }
    EXPECT_EQ(out_.textRenders(), base);
    const auto composed = ink();
    EXPECT_NEAR(composed.first.first, whole.first.first, 2);
    EXPECT_NEAR(composed.first.second, whole.first.second, 2);
    EXPECT_NEAR(composed.second, whole.second, whole.second / 50);
    // Text that is not a number is shaped as before.
    t.setText("12 ok");
    draw();
    EXPECT_EQ(out_.textRenders(), base + 1);
}

// Fonts stay open between labels (one per outline width, so neither drops the other's glyphs): a
// label looks the same whatever was rendered before it.
TEST_F(PresenterTest, ALabelLooksTheSameWhateverWasRenderedBeforeIt) {
    Node& n = box({0, 0}, {700, 200});
    auto& t = n.add<Text>();
    t.setFontSize(40);
    t.setColor({1, 1, 0.5f, 1});
    t.setOutline({0.2f, 0.3f, 1, 1}, 3);
    t.setText("Kaliek96 Tax_Jr");
    SdlPresenter fresh(SdlPresenter::Mode::Offscreen, 720, 1280);
    fresh.draw(engine_.scene());
    const std::vector<uint32_t> alone = rows(fresh, 540, 740);

    // The same letters before, at this size and others, outlined 3, 2 or not at all.
    struct Look {
        int size;
        float outline;
    };
    for (Look look : {Look{40, 0}, Look{40, 2}, Look{40, 3}, Look{41, 3}, Look{40, 0}}) {
        t.setFontSize(look.size);
        t.setOutline({1, 0, 0, 1}, look.outline);
        t.setText("Kaliek96 Tax_Jr " + std::to_string(look.size));
        draw();
    }
    t.setFontSize(40);
    t.setOutline({0.2f, 0.3f, 1, 1}, 3);
    t.setText("Kaliek96 Tax_Jr");
    draw();
    EXPECT_EQ(rows(out_, 540, 740), alone);
}

// A screen's labels render side by side on the decoding threads as it opens: each looks as it does
// rendered alone where it is drawn (sizes and outlines shared or not, the same text twice, numbers,
// wrapped lines in each alignment, one faded out, one under a group at half alpha).
TEST_F(PresenterTest, LabelsRenderedSideBySideLookAsRenderedOneByOne) {
    struct Case {
        const char* text;
        int size;
        float outline;
        TextAlign align;
    };
    const Case cases[] = {
        {"LEADERBOARD", 40, 3, TextAlign::Center}, {"Kaliek96", 28, 2, TextAlign::Left},
        {"Tax_Jr", 28, 2, TextAlign::Right},       {"Kaliek96", 28, 2, TextAlign::Left},
        {"2231", 30, 0, TextAlign::Center},        {"You", 30, 2, TextAlign::Center},
        {"one line\nand another", 24, 1, TextAlign::Left},
        {"one line\nand another", 24, 1, TextAlign::Right},
        {"Best 120", 36, 0, TextAlign::Center},    {"faded", 36, 0, TextAlign::Center},
    };
    Node& half = box({0, -500}, {700, 100});
    half.add<CanvasGroup>().setAlpha(0.5f);
    float y = 600;
    for (const Case& c : cases) {
        auto& t = box({0, y -= 100}, {700, 90}).add<Text>();
        t.setText(c.text);
        t.setFontSize(c.size);
        if (c.outline > 0) t.setOutline({0.1f, 0.2f, 0.6f, 1}, c.outline);
        t.setColor({1, 0.9f, 0.3f, std::string(c.text) == "faded" ? 0.0f : 1.0f});
        t.setAlign(c.align);
    }
    box({0, 0}, {700, 90}, &half).add<Text>().setText("under a group at half alpha");
    SdlPresenter alone(SdlPresenter::Mode::Offscreen, 720, 1280);
    alone.draw(engine_.scene());

    // A screen built as pictures decode ahead: the decoding threads exist, and the next frame
    // renders its labels side by side.
    Resources& res = engine_.resources();
    res.setDecodeAhead(true);
    const auto named = res.picture("panel");
    res.prefetchNamedPictures();
    SdlPresenter together(SdlPresenter::Mode::Offscreen, 720, 1280);
    together.draw(engine_.scene());
    res.setDecodeAhead(false);
    EXPECT_EQ(together.textRenders(), alone.textRenders());
    EXPECT_EQ(rows(together, 0, 1280), rows(alone, 0, 1280));
}

// An opaque image over the whole canvas at full alpha (a fade's mask at its end) hides what is
// drawn before it: that is not drawn, its pictures not decoded, its labels not rendered, until
// the overlay lets it show.
TEST_F(PresenterTest, WhatAnOpaqueOverlayHidesIsNotDrawnUntilItShows) {
    Image& under = image({0, 0}, {300, 300}, "soft");
    struct Case {
        const char* name;
        Vec2 size;
        float groupAlpha, colourAlpha;
        bool hides;
    };
    const Case cases[] = {
        {"whole canvas, opaque", {720, 1280}, 1, 1, true},
        {"larger than the canvas", {900, 1500}, 1, 1, true},
        {"a pixel short", {720, 1278}, 1, 1, false},
        {"its group fading", {720, 1280}, 0.95f, 1, false},
        {"translucent colour", {720, 1280}, 1, 0.99f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& label = box({0, 300}, {400, 100}).add<Text>();
        label.setText(std::string("under ") + c.name);
        Node& group = box({0, 0}, {720, 1280});
        group.add<CanvasGroup>().setAlpha(c.groupAlpha);
        image({0, 0}, c.size, nullptr, {0.1f, 0.2f, 0.3f, c.colourAlpha}, &group);
        const auto renders = out_.textRenders();
        draw();
        EXPECT_EQ(out_.textRenders() - renders, c.hides ? 0u : 1u);
        if (c.hides) {
            EXPECT_FALSE(under.picture()->hasPixels()) << "never decoded";
            EXPECT_EQ(at(0, 0) & 0xFFFFFF, 0x1A334Du);
        }
        group.destroy();
        engine_.scene().flushDestroyed();
        draw();
        EXPECT_NE(at(0, 0) & 0xFFFFFF, 0x1A334Du) << "shown once the overlay goes";
        label.node().destroy();
    }
}

// A picture decoded ahead is made into its texture in a frame that made nothing else, before
// anything draws it; a picture that cannot be decoded is reported only where it is drawn.
TEST_F(PresenterTest, PicturesDecodedAheadBecomeTexturesInQuietFrames) {
    writePng(dir_ / "torn.png", 8, 8, [](int, int) { return 0xFF00FF00u; });
    fs::resize_file(dir_ / "torn.png", 60);  // the header whole, the pixels cut short
    Resources& res = engine_.resources();
    const auto later = res.picture("halves");
    const auto torn = res.picture("torn");
    image({0, 0}, {100, 100}, "red");
    draw();
    res.setDecodeAhead(true);
    res.prefetchNamedPictures();
    for (int i = 0; i < 2000 && (later->decodingAhead() || torn->decodingAhead()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(later->decodedAhead());
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(draw());
    EXPECT_FALSE(later->hasPixels()) << "a texture holds it";
    Image& shown = image({0, 300}, {16, 2}, "halves");
    draw();
    EXPECT_EQ(at(-4, 300) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(at(4, 300) & 0xFFFFFF, 0x0000FFu);
    shown.setPicture(torn);
    EXPECT_THROW(draw(), AssetError);
    res.setDecodeAhead(false);
}

TEST_F(PresenterTest, ScreenshotWritesTheFrameAsPng) {
    image({0, 0}, {100, 100}, "red");
    const fs::path file = dir_ / "shot.png";
    out_.saveScreenshot(engine_.scene(), file);
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 720);
    EXPECT_EQ(s->h, 1280);
    auto px = [&](int x, int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
    };
    EXPECT_EQ(px(360, 640) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(isBlack(px(100, 100)));
    SDL_FreeSurface(s);

    const fs::path bad = dir_ / "no such dir" / "shot.png";
    try {
        out_.saveScreenshot(engine_.scene(), bad);
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
}

TEST_F(PresenterTest, ArmatureDrawsOnlyWhilePlaying) {
    auto data = parseArmature(nlohmann::json::parse(R"({
        "size": [100, 100], "animations": {"idle": {"duration": 1}},
        "parts": [{"name": "body", "shape": "circle", "center": [0, 0], "radius": 40, "fill": "#FFFFFF"}]})"),
                              "test-armature");
    Node& n = engine_.scene().create("creature");
    n.setLocalPosition({100, -200});
    auto& arm = n.add<Armature>();
    arm.setData(data);
    draw();
    EXPECT_TRUE(isBlack(at(100, -200)));
    arm.play("idle", 0);
    draw();
    EXPECT_FALSE(isBlack(at(100, -200)));
    EXPECT_TRUE(isBlack(at(100, -200 + 60)));
}

TEST(Viewport, LetterboxesTheCanvasUniformly) {
    struct Case {
        int w, h;
        Viewport expected;
    };
    for (Case c : {Case{720, 1280, {0, 0, 720, 1280, 1}}, Case{450, 800, {0, 0, 450, 800, 0.625f}},
                   Case{1000, 800, {275, 0, 450, 800, 0.625f}}, Case{720, 2000, {0, 360, 720, 1280, 1}},
                   Case{1440, 2560, {0, 0, 1440, 2560, 2}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(Viewport::letterbox(c.w, c.h), c.expected);
    }
}

TEST_F(PresenterTest, OffscreenOfAnotherShapeLetterboxesWithBars) {
    SdlPresenter wide(SdlPresenter::Mode::Offscreen, 1000, 800);  // canvas 450 × 800 at x 275
    image({-360 + 40, 0}, {80, 80}, "red");                       // touches the canvas's left edge
    wide.draw(engine_.scene());
    const uint32_t bar = wide.pixel(100, 400);
    EXPECT_FALSE(isBlack(bar));
    EXPECT_EQ(wide.pixel(900, 400), bar);
    EXPECT_EQ(wide.pixel(275 + 10, 400) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(wide.pixel(274, 400), bar);
    EXPECT_TRUE(isBlack(wide.pixel(275 + 60, 400)));
}

TEST_F(PresenterTest, MissingFontIsAnAssetErrorNamingIt) {
    const char* old = std::getenv("QUORL_FONT");
    const std::string saved = old ? old : "";
    ::setenv("QUORL_FONT", "/nonexistent/Quorl.ttf", 1);
    try {
        SdlPresenter p(SdlPresenter::Mode::Offscreen, 64, 64);
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/Quorl.ttf"), std::string::npos) << e.what();
    }
    if (old)
        ::setenv("QUORL_FONT", saved.c_str(), 1);
    else
        ::unsetenv("QUORL_FONT");
}

// The window, on SDL's dummy video driver: pointer events arrive in viewport pixels with y up, and
// a resize re-letterboxes and tells the platform.
TEST_F(PresenterTest, WindowMapsPointerIntoTheViewport) {
    SdlPresenter window(SdlPresenter::Mode::Window, 450, 800);
    window.attach(engine_);
    EXPECT_EQ(engine_.platform().screenWidth(), 450);
    EXPECT_EQ(engine_.platform().screenHeight(), 800);
    auto push = [](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    };
    push(SDL_MOUSEBUTTONDOWN, 100, 200);
    ASSERT_TRUE(window.pumpEvents(engine_));
    engine_.input().beginFrame();
    EXPECT_TRUE(engine_.input().pressedThisFrame());
    EXPECT_EQ(engine_.input().pressPosition(), (Vec2{100, 600}));
    push(SDL_MOUSEBUTTONUP, 120, 300);
    window.pumpEvents(engine_);
    engine_.input().beginFrame();
    EXPECT_TRUE(engine_.input().releasedThisFrame());
    EXPECT_EQ(engine_.input().releasePosition(), (Vec2{120, 500}));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_q;
    SDL_PushEvent(&key);
    window.pumpEvents(engine_);
    engine_.input().beginFrame();
    EXPECT_TRUE(engine_.input().keyPressedThisFrame("Q"));

    // Twice as wide: the canvas keeps 450 × 800, centred with bars of 225 either side.
    ASSERT_NE(window.window(), nullptr);
    SDL_SetWindowSize(window.window(), 900, 800);
    window.pumpEvents(engine_);
    EXPECT_EQ(window.viewport(), (Viewport{225, 0, 450, 800, 0.625f}));
    EXPECT_EQ(engine_.platform().screenWidth(), 450);
    push(SDL_MOUSEBUTTONDOWN, 225 + 45, 100);
    window.pumpEvents(engine_);
    engine_.input().beginFrame();
    EXPECT_EQ(engine_.input().pressPosition(), (Vec2{45, 700}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window.pumpEvents(engine_));
}

// What a window that goes away does to the game: unfocused or minimised (hidden) suspends it; it
// runs again when it gains the focus while on screen, or is restored. Only the last of a batch of
// events counts, and events of another window change nothing.
TEST_F(PresenterTest, WindowAwaySuspendsTheGameUntilItIsBack) {
    enum : Uint8 {
        Lost = SDL_WINDOWEVENT_FOCUS_LOST,
        Gained = SDL_WINDOWEVENT_FOCUS_GAINED,
        Minimised = SDL_WINDOWEVENT_MINIMIZED,
        Restored = SDL_WINDOWEVENT_RESTORED,
        Hidden = SDL_WINDOWEVENT_HIDDEN,
        Shown = SDL_WINDOWEVENT_SHOWN,
        OtherWindowLost = 0xFF,
    };
    struct Case {
        std::vector<Uint8> events;
        bool suspended;
    };
    const Case cases[] = {
        {{Lost}, true},
        {{Lost, Gained}, false},
        {{Minimised}, true},
        {{Minimised, Restored}, false},
        {{Hidden}, true},
        {{Hidden, Shown}, false},
        {{Minimised, Lost, Restored}, false},  // a bare X server gives back no focus
        {{Minimised, Gained}, true},
        {{Gained, Lost}, true},
        {{Hidden, Shown, Lost}, true},
        {{OtherWindowLost}, false},
    };
    for (const Case& c : cases) {
        SdlPresenter window(SdlPresenter::Mode::Window, 450, 800);
        const Uint32 id = SDL_GetWindowID(window.window());
        window.pumpEvents(engine_);  // what the dummy driver sent on opening
        const uint64_t logged = engine_.log().written();
        for (Uint8 kind : c.events) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = kind == OtherWindowLost ? id + 1 : id;
            e.window.event = kind == OtherWindowLost ? Uint8(SDL_WINDOWEVENT_FOCUS_LOST) : kind;
            SDL_PushEvent(&e);
        }
        window.pumpEvents(engine_);
        EXPECT_EQ(engine_.suspended(), c.suspended)
            << "after " << c.events.size() << " events, first " << int(c.events.front());
        EXPECT_EQ(engine_.log().written(), logged + (c.suspended ? 1 : 0));  // no flicker
        engine_.setSuspended(false);
    }
}

// While suspended no frame runs: no clock moves (a real-time wait is held, not cut short), no
// update, routine or tween; playing sounds pause and play on where they were; a held pointer is
// let go and presses meanwhile are not the game's.
TEST_F(PresenterTest, SuspendedGameHoldsEverythingAndPlaysOnWhenBack) {
    struct Probe : Component {
        Probe() : Component(Update) {}
        int updates = 0;
        bool woke = false;
        void update(float) override { ++updates; }
        Routine wakeAfterRealSecond() {
            co_await WaitReal{1.0};
            woke = true;
        }
    };
    auto& group = box({0, 0}, {100, 100}).add<CanvasGroup>();
    auto& probe = group.node().add<Probe>();
    engine_.routines().start(probe, "wake", probe.wakeAfterRealSecond());
    engine_.tweens().fade(group, 0, 2);
    auto clip = std::make_shared<AudioClip>();
    clip->name = "music";
    clip->sampleRate = 1000;
    clip->channels = 1;
    clip->samples.assign(10000, 0);  // 10 s
    Audio& audio = engine_.audio();
    const auto music = audio.createSource();
    audio.setClip(music, clip);
    audio.play(music);

    SdlPresenter window(SdlPresenter::Mode::Window, 450, 800);
    window.attach(engine_);
    window.pumpEvents(engine_);
    const Uint32 id = SDL_GetWindowID(window.window());
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    auto windowEvent = [&](Uint8 kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = kind;
        push(e);
        window.pumpEvents(engine_);
    };
    auto mouse = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 100;
        e.button.y = 200;
        push(e);
        window.pumpEvents(engine_);
    };

    mouse(SDL_MOUSEBUTTONDOWN);
    engine_.frame(500000);
    EXPECT_TRUE(engine_.input().held());
    const auto frame = engine_.time().frame();
    const auto presented = engine_.presentationUs();
    const float alpha = group.alpha();
    EXPECT_NEAR(audio.position(music), 0.5, 1e-9);

    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(engine_.suspended());
    EXPECT_TRUE(window.takeRedraw());
    EXPECT_EQ(audio.state(music), SourceState::Paused);
    mouse(SDL_MOUSEBUTTONUP);
    mouse(SDL_MOUSEBUTTONDOWN);  // the click that brings the window back, before its focus arrives
    for (int i = 0; i < 10; ++i) engine_.frame(1000000);
    EXPECT_EQ(engine_.time().frame(), frame);
    EXPECT_EQ(engine_.time().realUs(), 500000);
    EXPECT_EQ(engine_.presentationUs(), presented);
    EXPECT_EQ(probe.updates, 1);
    EXPECT_FALSE(probe.woke);
    EXPECT_EQ(group.alpha(), alpha);
    EXPECT_NEAR(audio.position(music), 0.5, 1e-9);

    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_FALSE(engine_.suspended());
    EXPECT_EQ(audio.state(music), SourceState::Playing);
    mouse(SDL_MOUSEBUTTONUP);
    engine_.frame(400000);
    EXPECT_TRUE(engine_.input().releasedThisFrame());
    EXPECT_FALSE(engine_.input().pressedThisFrame());
    EXPECT_FALSE(engine_.input().held());
    EXPECT_FALSE(probe.woke);  // 0.9 s of real time so far
    EXPECT_LT(group.alpha(), alpha);
    EXPECT_NEAR(audio.position(music), 0.9, 1e-9);
    engine_.frame(100000);
    EXPECT_TRUE(probe.woke);
}
}  // namespace

// A window presents a frame only when something in it changed: the same draws over textures that
// kept their contents leave the frame already up. What moves, recolours, is renamed, changes pose or
// is exposed is drawn again, and so is the first frame after.
TEST_F(PresenterTest, WindowPresentsOnlyFramesThatChanged) {
    SdlPresenter window(SdlPresenter::Mode::Window, 450, 800);
    window.attach(engine_);
    window.pumpEvents(engine_);  // what the dummy driver sent on opening
    auto data = parseArmature(nlohmann::json::parse(R"({
        "size": [100, 100], "animations": {"idle": {"duration": 1.2}},
        "parts": [{"name": "body", "shape": "circle", "center": [0, 0], "radius": 40, "fill": "#FFFFFF",
                   "anim": {"idle": {"x": {"waves": [[10, 1, 0]]}}}}]})"),
                              "test-armature");
    Image& img = image({-200, 400}, {100, 100}, "soft");
    Node& label = box({0, -300}, {400, 80});
    auto& text = label.add<Text>();
    text.setText("Play");
    auto& arm = box({100, -200}, {100, 100}).add<Armature>();
    arm.setData(data);
    arm.play("idle", 0);
    auto settle = [&] {  // pictures, labels and the armature's own-size frames made
        for (int i = 0; i < 6; ++i) window.draw(engine_.scene());
    };
    settle();
    window.draw(engine_.scene());
    EXPECT_FALSE(window.presented()) << "an unchanged frame is drawn again";

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"moved",
         [&] {
             img.node().setLocalPosition({-190, 400});
         }},
        {"recoloured",
         [&] {
             img.setColor({1, 0.5f, 0.5f, 1});
         }},
        {"renamed", [&] { text.setText("Plays"); }},
        {"posed", [&] { arm.update(0.075f); }},  // 1.5 of the 24 frames a cycle on
        {"hidden", [&] { img.node().setActive(false); }},
        {"exposed",
         [&] {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.windowID = SDL_GetWindowID(window.window());
             e.window.event = SDL_WINDOWEVENT_EXPOSED;
             SDL_PushEvent(&e);
             window.pumpEvents(engine_);
         }},
    };
    for (const Case& c : cases) {
        c.change();
        const uint64_t before = window.presents();
        window.draw(engine_.scene());
        EXPECT_TRUE(window.presented()) << c.what;
        settle();
        window.draw(engine_.scene());
        EXPECT_FALSE(window.presented()) << "after " << c.what;
        EXPECT_GT(window.presents(), before) << c.what;
    }
    arm.update(0.01f);  // within the same frame of the cycle: the same pose
    window.draw(engine_.scene());
    EXPECT_FALSE(window.presented()) << "the same pose";
}
