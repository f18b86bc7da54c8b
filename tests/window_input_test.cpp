// The window/input half, driven by made-up events with no window and no renderer: the focus policy,
// who owns the pointer, where a pointer lands on the canvas, and what a closed window reports.
#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/engine_fixture.h"

using namespace engine;
using Kind = WindowEvent::Kind;

namespace {

WindowEvent event(Kind kind, Vec2 position = {}, int64_t id = 1) {
    WindowEvent e;
    e.kind = kind;
    e.position = position;
    e.id = id;
    return e;
}

// Away is unfocused or off screen; back on screen after being off it is back even with no focus
// given, and nothing else but the focus is.
TEST(WindowPresence, FollowsFocusAndVisibility) {
    struct Case {
        std::vector<Kind> events;
        bool away;
    };
    const Case cases[] = {
        {{Kind::FocusLost}, true},
        {{Kind::FocusLost, Kind::FocusGained}, false},
        {{Kind::Hidden}, true},
        {{Kind::Hidden, Kind::Shown}, false},
        {{Kind::Hidden, Kind::FocusLost, Kind::Shown}, false},
        {{Kind::Hidden, Kind::FocusGained}, true},
        {{Kind::FocusGained, Kind::FocusLost}, true},
        {{Kind::Hidden, Kind::Shown, Kind::FocusLost}, true},
        {{Kind::FocusLost, Kind::Resized, Kind::Exposed, Kind::MouseDown}, true},
        // A show with nothing hidden before it is no return: the focus is still elsewhere.
        {{Kind::FocusLost, Kind::Shown}, true},
        {{Kind::FocusLost, Kind::Shown, Kind::Hidden, Kind::Shown}, false},
        {{Kind::Hidden, Kind::Shown, Kind::FocusLost, Kind::Shown}, true},
    };
    for (const Case& c : cases) {
        WindowPresence p;
        for (Kind k : c.events) p.apply(k);
        EXPECT_EQ(p.away(), c.away) << "after " << c.events.size() << " events, first " << int(c.events[0]);
    }
}

// A page's rule: only hidden is away, whatever the focus does meanwhile.
TEST(WindowPresence, FocusThatDoesNotCountLeavesOnlyVisibility) {
    const std::pair<std::vector<Kind>, bool> cases[] = {
        {{Kind::FocusLost}, false},
        {{Kind::FocusLost, Kind::Hidden}, true},
        {{Kind::Hidden, Kind::FocusGained}, true},
        {{Kind::FocusLost, Kind::Hidden, Kind::Shown}, false},
        {{Kind::Hidden, Kind::Shown, Kind::FocusLost}, false},
    };
    for (const auto& [events, away] : cases) {
        WindowPresence p;
        p.focusCounts = false;
        for (Kind k : events) p.apply(k);
        EXPECT_EQ(p.away(), away) << "after " << events.size() << " events, first " << int(events[0]);
    }
}

class WindowInputTest : public quorl_test::EngineTest {
protected:
    void feed(std::initializer_list<WindowEvent> events) {
        for (const WindowEvent& e : events) window_.handle(eng(), e);
        open_ = window_.finishBatch(eng());
        eng().input().beginFrame();
    }
    Input& in() { return eng().input(); }

    WindowInput window_;
    bool open_ = true;
};

// A drawable twice as wide as the canvas: bars of 225 either side, pointer in viewport pixels, y up.
TEST_F(WindowInputTest, PointerLandsInTheLetterboxedViewport) {
    window_.resize(eng(), 900, 800);
    EXPECT_EQ(window_.viewport(), (Viewport{225, 0, 450, 800, 0.625f}));
    EXPECT_EQ(eng().platform().screenWidth(), 450);
    EXPECT_EQ(eng().platform().screenHeight(), 800);

    feed({event(Kind::MouseDown, {225 + 45, 100})});
    EXPECT_TRUE(in().pressedThisFrame());
    EXPECT_EQ(in().pressPosition(), (Vec2{45, 700}));
    feed({event(Kind::MouseUp, {300, 400})});
    EXPECT_TRUE(in().releasedThisFrame());
    EXPECT_EQ(in().releasePosition(), (Vec2{75, 400}));

    WindowEvent resized = event(Kind::Resized);
    resized.width = 450;
    resized.height = 1600;
    feed({resized});
    EXPECT_EQ(window_.viewport(), (Viewport{0, 400, 450, 800, 0.625f}));
    EXPECT_TRUE(window_.takeRedraw());
    EXPECT_FALSE(window_.takeRedraw());
}

// The first mouse button or finger down owns the pointer until it lifts; the others change nothing.
TEST_F(WindowInputTest, OnePointerAtATime) {
    window_.resize(eng(), 720, 1280);
    feed({event(Kind::TouchDown, {10, 1270}, 7), event(Kind::TouchDown, {500, 500}, 8),
          event(Kind::MouseDown, {600, 600}), event(Kind::MouseMove, {600, 600})});
    EXPECT_EQ(in().pressPosition(), (Vec2{10, 10}));
    EXPECT_EQ(in().position(), (Vec2{10, 10}));
    feed({event(Kind::TouchUp, {500, 500}, 8), event(Kind::TouchMove, {20, 1260}, 7)});
    EXPECT_TRUE(in().held());
    EXPECT_EQ(in().position(), (Vec2{20, 20}));
    feed({event(Kind::TouchUp, {30, 1250}, 7)});
    EXPECT_TRUE(in().releasedThisFrame());
    EXPECT_EQ(in().releasePosition(), (Vec2{30, 30}));

    // Button 0 is a real button (the browser's left one); another button's release is not its.
    feed({event(Kind::MouseDown, {100, 100}, 0), event(Kind::MouseUp, {100, 100}, 2)});
    EXPECT_TRUE(in().held());
    feed({event(Kind::MouseUp, {100, 100}, 0)});
    EXPECT_TRUE(in().releasedThisFrame());
}

// Going away releases a held pointer and takes no presses or keys; the engine is suspended once,
// at the end of the batch, so a hide-and-show within one batch suspends nothing.
TEST_F(WindowInputTest, AwaySuspendsOncePerBatchAndTakesNoInput) {
    window_.resize(eng(), 720, 1280);
    feed({event(Kind::Hidden), event(Kind::Shown)});
    EXPECT_FALSE(eng().suspended());
    EXPECT_FALSE(window_.takeRedraw());

    feed({event(Kind::MouseDown, {100, 100})});
    ASSERT_TRUE(in().held());
    WindowEvent key = event(Kind::Key);
    key.key = "Q";
    feed({event(Kind::FocusLost), event(Kind::MouseUp, {100, 100}), event(Kind::MouseDown, {200, 200}),
          event(Kind::TouchDown, {200, 200}, 3), key});
    EXPECT_TRUE(eng().suspended());
    EXPECT_TRUE(window_.takeRedraw());
    EXPECT_FALSE(in().held());
    EXPECT_FALSE(in().pressedThisFrame());
    EXPECT_FALSE(in().keyPressedThisFrame("Q"));

    feed({event(Kind::FocusGained), key});
    EXPECT_FALSE(eng().suspended());
    EXPECT_TRUE(in().keyPressedThisFrame("Q"));
    EXPECT_TRUE(open_);
}

// A quit ends the batch it came in as closed; the next batch is open again unless another came.
TEST_F(WindowInputTest, QuitClosesTheBatch) {
    feed({event(Kind::Quit), event(Kind::Exposed)});
    EXPECT_FALSE(open_);
    feed({});
    EXPECT_TRUE(open_);
}

}  // namespace
