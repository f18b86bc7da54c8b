// UI widgets and the pointer: hit testing, clicks, toggles, sliders and the vertical layout.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/ui/widgets.h"
#include "tests/support/engine_fixture.h"

namespace quorl_test {
namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::Image;
using engine::Node;
using engine::PointerDispatcher;
using engine::Toggle;
using engine::ToggleGroup;
using engine::Vec2;

class UiTest : public EngineTest {
protected:
    Node& canvas = rectNode("Canvas", nullptr, {0, 0}, {720, 1280});

    /// A node with a layout rectangle of `size`, its centre at `pos` from the parent's centre.
    Node& rectNode(const std::string& name, Node* parent, Vec2 pos, Vec2 size) {
        Node& n = scene().create(name, parent);
        engine::RectLayout r;
        r.sizeDelta = size;
        r.anchoredPosition = pos;
        n.setRect(r);
        return n;
    }
    /// A picture that catches the pointer.
    Node& panel(const std::string& name, Node* parent, Vec2 pos, Vec2 size) {
        Node& n = rectNode(name, parent, pos, size);
        n.add<Image>();
        return n;
    }
    Button& button(const std::string& name, Node* parent, Vec2 pos, std::vector<std::string>& clicks) {
        Node& n = panel(name, parent, pos, {100, 60});
        auto& b = n.add<Button>();
        b.onClick.add([&clicks, name] { clicks.push_back(name); });
        return b;
    }
    std::string hitName(Vec2 world) {
        Node* n = PointerDispatcher::hitTest(scene(), world);
        return n ? n->name() : "none";
    }

    // The pointer as the player uses it, in world units; each call is one frame.
    Vec2 screen(Vec2 world) { return eng().platform().worldToScreen(world); }
    void down(Vec2 world) {
        eng().input().pointerDown(screen(world));
        frames(1);
    }
    void up(Vec2 world) {
        eng().input().pointerMove(screen(world));
        eng().input().pointerUp();
        frames(1);
    }
    struct HitCase {
        Vec2 at;
        const char* hit;
    };
    /// What the pointer hits at each point.
    void check(std::initializer_list<HitCase> cases) {
        for (const HitCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
            EXPECT_EQ(hitName(c.at), c.hit);
        }
    }
};

// --- Hit testing --------------------------------------------------------------------------------

TEST_F(UiTest, TheTopmostGraphicUnderThePointerIsHit) {
    // Back and Front overlap at (0, 0); Front is later, so on top. Badge is Front's child.
    Node& back = panel("Back", &canvas, {-50, 0}, {200, 200});
    Node& front = panel("Front", &canvas, {50, 0}, {200, 200});
    panel("Badge", &front, {50, 50}, {40, 40});
    Node& label = panel("Label", &back, {-60, 0}, {40, 40});
    label.get<Image>()->setRaycastTarget(false);
    Node& overlay = panel("Overlay", nullptr, {300, 600}, {50, 50});  // a later root is above the canvas

    check({{{0, 0}, "Front"},
           {{-140, 0}, "Back"},
           {{100, 50}, "Badge"},
           {{-110, 0}, "Back"},  // Label does not catch the pointer
           {{300, 600}, "Overlay"},
           {{0, 500}, "none"}});  // the canvas itself has no graphic

    back.setAsLastSibling();
    check({{{0, 0}, "Back"}, {{100, 50}, "Badge"}});
    back.setSiblingIndex(0);

    // A canvas group with input off lets presses through to what lies beneath, for its subtree.
    auto& group = front.add<CanvasGroup>();
    group.setInputEnabled(false);
    check({{{0, 0}, "Back"}, {{100, 50}, "none"}});
    group.setInputEnabled(true);

    // Inactive nodes are not hit, nor is anything under them.
    front.setActive(false);
    check({{{0, 0}, "Back"}, {{100, 50}, "none"}});
    front.setActive(true);
    overlay.setActive(false);
    check({{{0, 0}, "Front"}, {{300, 600}, "none"}});
}

TEST_F(UiTest, AMaskLetsThePointerReachItsDescendantsOnlyInsideItsRectangle) {
    // The mask spans x -100..100; the row inside it spans x 0..300, half outside. Beside lies
    // under the row's outer half.
    panel("Beside", &canvas, {200, 0}, {100, 100});
    Node& mask = panel("Mask", &canvas, {0, 0}, {200, 200});
    mask.add<engine::RectMask>();
    Node& inner = rectNode("Inner", &mask, {0, 0}, {200, 200});
    panel("Row", &inner, {150, 0}, {300, 40});

    check({{{50, 0}, "Row"}, {{95, 0}, "Row"}, {{50, 80}, "Mask"}, {{120, 0}, "none"}, {{200, 0}, "Beside"}});
    mask.get<engine::RectMask>()->setEnabled(false);
    check({{{120, 0}, "Row"}, {{200, 0}, "Row"}});
}

// --- Clicks -------------------------------------------------------------------------------------

TEST_F(UiTest, APressAndReleaseOnTheSameButtonIsAClick) {
    std::vector<std::string> clicks;
    Button& ok = button("OK", &canvas, {0, 0}, clicks);
    button("Cancel", &canvas, {0, -200}, clicks);
    // The button's picture may be a child: its press still goes to the button.
    panel("Icon", &ok.node(), {0, 0}, {30, 30});

    down({0, 0});
    EXPECT_TRUE(clicks.empty()) << "a press alone is not a click";
    up({20, 10});  // moved, but still on the button
    EXPECT_EQ(clicks, (std::vector<std::string>{"OK"}));

    struct Case {
        const char* name;
        Vec2 press, release;
    };
    for (const Case c :
         {Case{"released on another button", {0, 0}, {0, -200}},
          Case{"released on nothing", {0, 0}, {0, 400}}, Case{"pressed on nothing", {0, 400}, {0, 0}},
          Case{"pressed on another button", {0, -200}, {0, 0}}}) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        down(c.press);
        up(c.release);
        EXPECT_TRUE(clicks.empty());
    }

    // Press and release within one frame still count.
    clicks.clear();
    eng().input().pointerDown(screen({0, -200}));
    eng().input().pointerUp();
    frames(1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Cancel"}));
}

// A dialog's key (Escape on the pause's Resume) clicks its button while the dialog is the modal
// root, only where a press could reach it, once per key press; nothing outside the dialog answers.
TEST_F(UiTest, AModalRootsKeyClicksItsBoundButtonOnly) {
    std::vector<std::string> clicks;
    Node& dialog = rectNode("Dialog", &canvas, {0, 0}, {720, 1280});
    button("Resume", &dialog, {0, 0}, clicks).key = "Escape";
    button("Other", &dialog, {0, -200}, clicks);
    button("Outside", &canvas, {0, 400}, clicks).key = "Q";
    auto press = [&](const char* key) {
        clicks.clear();
        eng().input().keyDown(key);
        frames(1);
        return clicks;
    };
    using Clicks = std::vector<std::string>;
    EXPECT_EQ(press("Escape"), Clicks{}) << "without a modal root keys click nothing";
    eng().setModalRoot(&dialog);
    EXPECT_EQ(press("Escape"), Clicks{"Resume"});
    EXPECT_EQ(press("Q"), Clicks{}) << "a button outside the dialog";
    frames(1);
    EXPECT_TRUE(clicks.empty()) << "one press, one click";
    Button& resume = *dialog.find("Resume")->get<Button>();
    resume.setInteractable(false);
    EXPECT_EQ(press("Escape"), Clicks{});
    resume.setInteractable(true);
    auto& group = dialog.add<CanvasGroup>();
    group.setInputEnabled(false);
    EXPECT_EQ(press("Escape"), Clicks{}) << "a dialog whose input is off";
    group.setInputEnabled(true);
    resume.node().setActive(false);
    EXPECT_EQ(press("Escape"), Clicks{});
    eng().setModalRoot(nullptr);
}

TEST_F(UiTest, AButtonThatGoesAwayBetweenPressAndReleaseIsNotClicked) {
    std::vector<std::string> clicks;
    Button& ok = button("OK", &canvas, {0, 0}, clicks);
    ok.setInteractable(false);
    down({0, 0});
    up({0, 0});
    EXPECT_TRUE(clicks.empty()) << "not interactable";
    ok.setInteractable(true);

    down({0, 0});
    ok.node().setActive(false);
    up({0, 0});
    EXPECT_TRUE(clicks.empty()) << "hidden at release";
    ok.node().setActive(true);

    down({0, 0});
    ok.node().destroy();
    button("OK", &canvas, {0, 0}, clicks);  // a new button in the same place
    up({0, 0});
    EXPECT_TRUE(clicks.empty()) << "the pressed button was destroyed";
}

// --- Toggles ------------------------------------------------------------------------------------

class ToggleTest : public UiTest {
protected:
    Node& groupNode = rectNode("Tabs", &canvas, {0, 0}, {600, 100});
    ToggleGroup& group = groupNode.add<ToggleGroup>();
    std::vector<std::string> events;

    Toggle& toggle(const std::string& name, float x) {
        Node& n = panel(name, &groupNode, {x, 0}, {100, 100});
        Node& check = rectNode(name + "Check", &n, {0, 0}, {50, 50});
        auto& t = n.add<Toggle>();
        t.setGroup(&group);
        t.setGraphic(&check);
        t.onValueChanged.add([this, name](bool on) { events.push_back(name + (on ? " on" : " off")); });
        return t;
    }
    std::vector<std::string> take() {
        auto out = events;
        events.clear();
        return out;
    }
};

TEST_F(ToggleTest, OneToggleOfAGroupIsOnAndHandlersRunForChangesFromCode) {
    Toggle& a = toggle("A", -200);
    Toggle& b = toggle("B", 0);
    Toggle& c = toggle("C", 200);
    a.setIsOn(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"A on"}));

    b.setIsOn(true);  // from code: B's handler runs, and A's as it goes off
    const auto seen = take();
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), (std::set<std::string>{"A off", "B on"}));
    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(b.isOn());
    EXPECT_FALSE(c.isOn());
    EXPECT_FALSE(a.node().find("ACheck")->activeSelf()) << "the check mark follows the value";
    EXPECT_TRUE(b.node().find("BCheck")->activeSelf());

    b.setIsOn(true);  // no change, no handlers
    EXPECT_EQ(take(), std::vector<std::string>{});

    down({200, 0});  // clicking C
    up({200, 0});
    EXPECT_TRUE(c.isOn());
    EXPECT_FALSE(a.isOn() || b.isOn());
    take();

    down({200, 0});  // clicking the one that is on: a group that must keep one on keeps it
    up({200, 0});
    EXPECT_TRUE(c.isOn());
    EXPECT_EQ(take(), std::vector<std::string>{});

    group.allowSwitchOff = true;
    down({200, 0});
    up({200, 0});
    EXPECT_FALSE(c.isOn());
    EXPECT_EQ(take(), (std::vector<std::string>{"C off"}));

    a.setIsOnWithoutNotify(true);
    EXPECT_TRUE(a.isOn());
    EXPECT_EQ(take(), std::vector<std::string>{});
}

TEST_F(ToggleTest, AToggleLeavesItsGroupWhenDestroyed) {
    Toggle& a = toggle("A", -200);
    Toggle& b = toggle("B", 0);
    a.setIsOn(true);
    a.node().destroy();
    frames(1);  // A is freed
    take();
    b.setIsOn(true);  // must not touch the freed toggle
    EXPECT_EQ(take(), (std::vector<std::string>{"B on"}));
}

TEST_F(ToggleTest, RemovingTheGroupLeavesItsTogglesUngrouped) {
    Toggle& a = toggle("A", -200);
    Toggle& b = toggle("B", 0);
    a.setIsOn(true);
    groupNode.remove(group);
    frames(1);  // the group is freed
    take();
    b.setIsOn(true);  // must not ask the freed group who else is on
    EXPECT_EQ(b.group(), nullptr);
    EXPECT_TRUE(a.isOn()) << "ungrouped, each toggle keeps its own value";
    EXPECT_EQ(take(), (std::vector<std::string>{"B on"}));
}

// --- Slider -------------------------------------------------------------------------------------

TEST_F(UiTest, ASliderClampsItsValueAndStretchesItsFill) {
    Node& bar = rectNode("Bar", &canvas, {0, 0}, {400, 40});
    Node& fill = rectNode("Fill", &bar, {0, 0}, {0, 0});
    fill.rect().anchorMin = {0, 0};
    fill.rect().anchorMax = {1, 1};
    auto& slider = bar.add<engine::Slider>();
    slider.setFill(&fill);
    struct Case {
        float set, value;
    };
    for (const Case c : {Case{0.25f, 0.25f}, Case{-0.5f, 0}, Case{1.5f, 1}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.set);
        slider.setValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.value);
        EXPECT_FLOAT_EQ(fill.rectSize().x, 400 * c.value);
    }
}

// --- Vertical layout ----------------------------------------------------------------------------

TEST_F(UiTest, AVerticalLayoutStacksActiveChildrenTopDownInSiblingOrder) {
    Node& list = rectNode("List", &canvas, {0, 0}, {200, 400});
    auto& layout = list.add<engine::VerticalLayoutGroup>();
    layout.spacing = 10;
    layout.paddingTop = 5;
    Node& a = rectNode("A", &list, {0, 0}, {100, 50});
    Node& b = rectNode("B", &list, {0, 0}, {100, 30});
    Node& hidden = rectNode("Hidden", &list, {0, 0}, {100, 1000});
    hidden.setActive(false);
    Node& c = rectNode("C", &list, {0, 0}, {100, 20});
    // The list's top edge is at y = 200 (its pivot is its centre), 5 padding, then 10 between.
    auto topOf = [](const Node& n) { return n.localPosition().y + n.rectSize().y / 2; };

    frames(1);
    EXPECT_FLOAT_EQ(topOf(a), 195);
    EXPECT_FLOAT_EQ(topOf(b), 195 - 50 - 10);
    EXPECT_FLOAT_EQ(topOf(c), 195 - 50 - 10 - 30 - 10);
    EXPECT_FLOAT_EQ(a.localPosition().x, 0);

    c.setSiblingIndex(0);
    frames(1);
    EXPECT_FLOAT_EQ(topOf(c), 195);
    EXPECT_FLOAT_EQ(topOf(a), 195 - 20 - 10);
    EXPECT_FLOAT_EQ(topOf(b), 195 - 20 - 10 - 50 - 10);

    // Disabled, the group leaves its children where they are.
    layout.setEnabled(false);
    a.setSiblingIndex(0);
    frames(1);
    EXPECT_FLOAT_EQ(topOf(c), 195);
    layout.setEnabled(true);
    list.setActive(false);
    frames(1);
    EXPECT_FLOAT_EQ(topOf(c), 195) << "nor does it arrange while its node is inactive";
    list.setActive(true);
    frames(1);
    EXPECT_FLOAT_EQ(topOf(a), 195);
}

}  // namespace
}  // namespace quorl_test
