// The scene graph: handles, deferred destruction, lookup by name and path, reparenting and the
// active flags with their enable/disable callbacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/armature.h"
#include "engine/ui/armature.h"
#include "engine/ui/widgets.h"
#include "tests/support/engine_fixture.h"

namespace quorl_test {
namespace {

using engine::Component;
using engine::Node;
using engine::Ref;
using engine::Vec2;

// Writes every callback it sees into a shared log as "<node> <event>"; it also records its own
// destructor, so a test can tell "marked destroyed" from "freed".
class Probe : public Component {
public:
    explicit Probe(std::shared_ptr<std::vector<std::string>> log) : Component(Update), log_(std::move(log)) {}
    ~Probe() override { log_->push_back(name_ + " freed"); }
    void awake() override { name_ = node().name(); }
    void update(float) override {
        log_->push_back(name_ + " update");
        if (onUpdate) onUpdate();
    }
    void onEnable() override { log_->push_back(name_ + " enable"); }
    void onDisable() override { log_->push_back(name_ + " disable"); }
    void onDestroy() override { log_->push_back(name_ + " destroy"); }
    std::function<void()> onUpdate;

private:
    std::shared_ptr<std::vector<std::string>> log_;
    std::string name_;
};

class SceneTest : public EngineTest {
protected:
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();

    Node& make(const std::string& name, Node* parent = nullptr) {
        Node& n = scene().create(name, parent);
        n.add<Probe>(log);
        return n;
    }
    std::vector<std::string> takeLog() {
        auto out = *log;
        log->clear();
        return out;
    }
};

using Log = std::vector<std::string>;

// --- Handles and destruction ------------------------------------------------------------------

TEST_F(SceneTest, HandlesGoStaleAtDestroyAndStayStaleWhenTheSlotIsReused) {
    Node& a = make("A");
    Node& child = make("Child", &a);
    Ref<Node> refA = &a;
    Ref<Node> refChild = &child;
    Ref<Probe> refProbe = a.get<Probe>();
    ASSERT_TRUE(refA && refChild && refProbe);
    const auto oldSlot = a.id().slot;

    a.destroy();
    EXPECT_FALSE(refA) << "stale from the moment of destroy, not the end of the frame";
    EXPECT_FALSE(refChild) << "the subtree goes with it";
    EXPECT_FALSE(refProbe) << "and the components on it";
    EXPECT_EQ(refA.get(), nullptr);

    frames(1);
    // New objects take the freed slots; the old handles must not resolve to them.
    std::vector<Node*> fresh;
    for (int i = 0; i < 4; ++i) fresh.push_back(&scene().create("New" + std::to_string(i)));
    bool reused = false;
    for (Node* n : fresh) reused |= n->id().slot == oldSlot;
    ASSERT_TRUE(reused) << "the fixture means to exercise a reused slot";
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refProbe);
}

TEST_F(SceneTest, DestroyMarksNowAndFreesAtTheEndOfTheFrame) {
    Node& a = make("A");
    Node& b = make("B");
    make("C");
    const size_t live = scene().liveObjects();
    // A destroys B in its own update, then itself: B gets no update that frame, A's callback is not
    // cut short, and nothing is freed before the frame ends.
    a.get<Probe>()->onUpdate = [&] {
        b.destroy();
        a.destroy();
        log->push_back("A still readable: " + a.name());
    };
    frames(1);
    Log seen = takeLog();
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(Log(seen.begin(), seen.begin() + 5),
              (Log{"A update", "B destroy", "A destroy", "A still readable: A", "C update"}));
    EXPECT_EQ(std::set<std::string>(seen.begin() + 5, seen.end()),
              (std::set<std::string>{"A freed", "B freed"}));
    EXPECT_EQ(scene().liveObjects(), live - 4);
    EXPECT_EQ(scene().findAnywhere("A"), nullptr);
    frames(1);
    EXPECT_EQ(takeLog(), (Log{"C update"}));
}

TEST_F(SceneTest, ARemovedComponentStopsAtOnceAndIsFreedAtTheFrameEnd) {
    Node& a = make("A");
    auto* probe = a.get<Probe>();
    a.remove(*probe);
    EXPECT_EQ(a.get<Probe>(), nullptr);
    EXPECT_EQ(takeLog(), (Log{"A destroy"}));
    frames(1);
    EXPECT_EQ(takeLog(), (Log{"A freed"})) << "no update after removal";
    EXPECT_TRUE(a.components().empty());
    EXPECT_EQ(scene().findAnywhere("A"), &a);
}

// --- Lookup -------------------------------------------------------------------------------------

TEST_F(SceneTest, FindAndFindPathByNameAndIndex) {
    // Canvas
    //   Panel          (#0)
    //     Title        (#0)
    //     Button       (#1)   destroyed below: by name it is gone, the live one after it is found
    //     Button       (#2)
    //   Deep           (#1)
    //     Panel
    //       Title      the deeper Title: breadth-first search finds Canvas/Panel/Title first
    Node& canvas = scene().create("Canvas");
    Node& panel = scene().create("Panel", &canvas);
    Node& title = scene().create("Title", &panel);
    Node& deadButton = scene().create("Button", &panel);
    Node& button = scene().create("Button", &panel);
    Node& deep = scene().create("Deep", &canvas);
    Node& deepPanel = scene().create("Panel", &deep);
    scene().create("Title", &deepPanel);
    deadButton.destroy();

    struct Case {
        const char* path;
        Node* expected;
    };
    for (const Case c :
         {Case{"Canvas", &canvas}, Case{"Canvas/Panel/Title", &title}, Case{"Canvas/Panel/Button", &button},
          Case{"Canvas/#0/#0", &title}, Case{"Canvas/#1/Panel", &deepPanel}, Case{"Canvas/#0/#2", &button},
          Case{"Title", &title}, Case{"Panel/Title", &title}, Case{"Deep/Panel", &deepPanel},
          Case{"Canvas/#7", nullptr}, Case{"Canvas/#x", nullptr}, Case{"Canvas/Nope", nullptr},
          Case{"Canvas/Panel/Title/More", nullptr}, Case{"Nope/Panel", nullptr}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(scene().findPath(c.path), c.expected);
    }
    EXPECT_EQ(canvas.find("Panel"), &panel);
    EXPECT_EQ(canvas.find("Title"), nullptr) << "find looks at direct children only";
    EXPECT_EQ(canvas.findPath("Panel/#0"), &title);
    EXPECT_EQ(panel.findPath("Button"), &button);

    frames(1);  // once the dead one is freed, the live Button is child #1
    EXPECT_EQ(scene().findPath("Canvas/#0/#1"), &button);
}

// --- Reparenting --------------------------------------------------------------------------------

TEST_F(SceneTest, SetParentKeepsTheWorldPlacementOrTheLocalOneOnRequest) {
    Node& parent = scene().create("Parent");
    parent.setLocalPosition({100, 50});
    parent.setLocalScale(2);
    Node& other = scene().create("Other");
    other.setLocalPosition({-20, 10});
    other.setLocalScale(0.5f);

    Node& n = scene().create("N");
    n.setLocalPosition({10, 10});
    n.setParent(&parent);  // keepWorld by default
    EXPECT_EQ(n.parent(), &parent);
    EXPECT_EQ(parent.child(0), &n);
    EXPECT_EQ(n.worldPosition(), (Vec2{10, 10}));
    EXPECT_FLOAT_EQ(n.worldScale(), 1);
    EXPECT_EQ(n.localPosition(), (Vec2{-45, -20}));
    EXPECT_FLOAT_EQ(n.localScale(), 0.5f);

    n.setParent(&other, /*keepWorld=*/false);
    EXPECT_EQ(n.localPosition(), (Vec2{-45, -20}));
    EXPECT_FLOAT_EQ(n.localScale(), 0.5f);
    EXPECT_EQ(n.worldPosition(), (Vec2{-20 - 22.5f, 10 - 10}));
    EXPECT_EQ(parent.childCount(), 0u);

    n.setParent(nullptr);  // back to a root, still where it was in the world
    EXPECT_EQ(n.parent(), nullptr);
    EXPECT_EQ(n.worldPosition(), (Vec2{-42.5f, 0}));
    EXPECT_FLOAT_EQ(n.worldScale(), 0.25f);
    EXPECT_EQ(scene().roots().back(), &n);
}

TEST_F(SceneTest, SetParentToTheSameParentMovesToTheEnd) {
    Node& p = scene().create("P");
    Node& a = scene().create("A", &p);
    Node& b = scene().create("B", &p);
    a.setParent(&p);
    EXPECT_EQ(p.children(), (std::vector<Node*>{&b, &a}));
    b.setSiblingIndex(5);
    EXPECT_EQ(b.siblingIndex(), 1);
    b.setSiblingIndex(-3);
    EXPECT_EQ(p.children(), (std::vector<Node*>{&b, &a}));
}

// --- Active flags -------------------------------------------------------------------------------

TEST_F(SceneTest, ActiveInHierarchyFollowsAncestorsWithOneCallbackPerChange) {
    Node& a = make("A");
    Node& b = make("B", &a);
    Node& c = make("C", &b);
    takeLog();

    a.setActive(false);
    EXPECT_EQ(takeLog(), (Log{"A disable", "B disable", "C disable"}));
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_TRUE(c.activeSelf());

    c.setActive(false);  // already inactive in the hierarchy: nothing changes for it
    a.setActive(false);  // no change at all
    EXPECT_EQ(takeLog(), Log{});

    a.setActive(true);
    EXPECT_EQ(takeLog(), (Log{"A enable", "B enable"})) << "C is still switched off itself";
    EXPECT_FALSE(c.activeInHierarchy());

    c.setActive(true);
    EXPECT_EQ(takeLog(), (Log{"C enable"}));

    // Moving under an inactive parent disables, moving out enables again.
    Node& hidden = make("Hidden");
    hidden.setActive(false);
    takeLog();
    b.setParent(&hidden);
    EXPECT_EQ(takeLog(), (Log{"B disable", "C disable"}));
    b.setParent(nullptr);
    EXPECT_EQ(takeLog(), (Log{"B enable", "C enable"}));

    // A node created under an inactive parent starts inactive, and inactive nodes get no updates.
    Node& late = make("Late", &hidden);
    EXPECT_FALSE(late.activeInHierarchy());
    takeLog();
    frames(1);
    EXPECT_EQ(takeLog(), (Log{"A update", "B update", "C update"}));
}

// --- Newcomers under doomed nodes, and handlers that change the lists being walked --------------

TEST_F(SceneTest, WhatJoinsADoomedNodeIsDoomedWithItAndNeverUpdates) {
    // Three ways onto a node already marked destroyed: a new child, a new component, and a live
    // node moved under it. Each must be freed with it, and none may stay in the update list.
    Node& doomed = make("Doomed");
    Node& mover = make("Mover");
    Ref<Node> moverRef = &mover;
    doomed.destroy();
    takeLog();

    Node& born = make("Born", &doomed);
    auto& late = doomed.add<Probe>(log);
    mover.setParent(&doomed);
    EXPECT_TRUE(born.destroyed());
    EXPECT_TRUE(late.destroyed());
    EXPECT_FALSE(moverRef) << "moved into a doomed subtree, it goes with it";
    EXPECT_EQ(doomed.get<Probe>(), nullptr);

    frames(2);  // the first frame frees them; a second would run a stale updater
    Log seen = takeLog();
    for (const auto& line : seen) EXPECT_EQ(line.find("update"), std::string::npos) << line;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Doomed freed"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "Mover freed"), 1);
    // Born's probe and the late one never woke (so they have no name), but are freed all the same.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), " freed"), 2);
    EXPECT_EQ(scene().findAnywhere("Born"), nullptr);
}

// Runs a handler from onDisable or onDestroy.
class Hook : public Component {
public:
    std::function<void(Hook&)> disable, destroy;
    void onDisable() override {
        if (disable) disable(*this);
    }
    void onDestroy() override {
        if (destroy) destroy(*this);
    }
};

TEST_F(SceneTest, HandlersMayAddAndRemoveComponentsAndChildrenWhileTheirNodeChanges) {
    // A's hook adds enough components to make A's list reallocate while it is being walked, removes
    // one and creates a child; B's hook moves B out of A while A's children are being walked.
    Node& a = make("A");
    auto& hook = a.add<Hook>();
    Node& b = make("B", &a);
    auto& bHook = b.add<Hook>();
    Node& a2 = make("A2", &a);
    hook.disable = [&](Hook& h) {
        for (int i = 0; i < 16; ++i) h.node().add<Probe>(log);
        h.node().remove(*h.node().get<Probe>());
        make("DisabledChild", &h.node());
    };
    bHook.disable = [&](Hook& h) { h.node().setParent(nullptr); };
    a.setActive(false);
    EXPECT_FALSE(a2.activeInHierarchy()) << "no child skipped when the list changed";
    EXPECT_FALSE(scene().findAnywhere("DisabledChild")->activeInHierarchy());
    EXPECT_TRUE(b.activeInHierarchy()) << "B left for the roots";

    hook.destroy = [&](Hook& h) {
        for (int i = 0; i < 16; ++i) h.node().add<Probe>(log);
        make("DestroyedChild", &h.node());
    };
    a.destroy();
    EXPECT_EQ(scene().findAnywhere("DestroyedChild"), nullptr) << "created under a dying node, it dies too";
    frames(1);
    EXPECT_EQ(scene().findAnywhere("A"), nullptr);
    EXPECT_EQ(scene().findAnywhere("B"), &b);
}

// A looks pass marked due runs once, at the first read of a deferred colour (or settleLooks()),
// however many frames marked it; frames alone never run it, and a removed pass never runs again.
TEST_F(SceneTest, ALooksPassRunsOnlyWhenADeferredColourIsRead) {
    struct Pass : engine::LooksPass {
        engine::Text* label = nullptr;
        int runs = 0;
        void settleLooks() override {
            ++runs;
            engine::Color c = label->color();  // reading what it decides does not run it again
            c.a = 1.0f / float(runs + 1);
            label->setColor(c);
        }
    } pass;
    auto& deferred = scene().create("Deferred").add<engine::Text>();
    auto& plain = scene().create("Plain").add<engine::Text>();
    deferred.setColorDeferred(true);
    pass.label = &deferred;
    scene().addLooksPass(pass);

    for (int i = 0; i < 3; ++i) {
        scene().looksDue(pass);
        frames(1);
    }
    EXPECT_EQ(pass.runs, 0);
    plain.color();
    EXPECT_EQ(pass.runs, 0) << "a colour not deferred runs nothing";
    EXPECT_EQ(deferred.color().a, 0.5f) << "the pass ran before the read";
    EXPECT_EQ(deferred.color().a, 0.5f);
    EXPECT_EQ(pass.runs, 1);

    scene().looksDue(pass);
    scene().settleLooks();
    EXPECT_EQ(pass.runs, 2);
    EXPECT_EQ(deferred.color().a, 1.0f / 3);

    scene().looksDue(pass);
    scene().removeLooksPass(pass);
    scene().settleLooks();
    EXPECT_EQ(deferred.color().a, 1.0f / 3);
    EXPECT_EQ(pass.runs, 2);
}

}  // namespace
}  // namespace quorl_test

namespace quorl_test {
namespace {

// --- Clocks kept by the update pass ------------------------------------------------------------

TEST_F(SceneTest, AnArmaturesTimeIsThePerFrameSumOfItsDeltasToTheBit) {
    // The pass adds each frame's delta to a playing armature's time without calling it, and calls
    // it only for the frame that ends a cycle: the time must be what adding the delta every frame
    // gives, through uneven deltas, a pause, a counted play's end, inactivity and the update list
    // being compacted around it.
    auto data = engine::parseArmature(nlohmann::json::parse(R"({
        "size": [10, 10], "animations": {"idle": {"duration": 0.35}},
        "parts": [{"name": "body", "shape": "circle", "center": [0, 0], "radius": 4, "fill": "#FFFFFF"}]})"),
                                      "test-armature");
    Node& before = make("Before");  // an updater ahead of the armatures, destroyed midway
    Node& endless = scene().create("Endless");
    Node& counted = scene().create("Counted");
    auto& a = endless.add<engine::Armature>();
    auto& b = counted.add<engine::Armature>();
    a.setData(data);
    b.setData(data);
    a.play("idle", 0);
    b.play("idle", 2);
    struct Expect {
        float time = 0;
        int left;
        bool playing = true;
        void add(float dt, float d) {
            if (!playing) return;
            time += dt;
            while (time >= d) {
                if (left > 0 && --left == 0) {
                    playing = false;
                    time = 0;
                    return;
                }
                time -= d;
            }
        }
    };
    Expect ea{0, 0}, eb{0, 2};
    const float d = engine::armatureDuration(*data, "idle");
    auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    const int64_t deltas[] = {16667, 16666, 33333, 7, 0, 250000, 16667, 99999};
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        if (i == 30) before.destroy();          // the list closes up behind the armatures
        if (i == 50) endless.setActive(false);  // an inactive armature's time holds
        if (i == 70) endless.setActive(true);
        stepUs(deltas[i % 8]);
        const float dt = eng().time().deltaTime();
        if (i < 50 || i >= 70) ea.add(dt, d);
        eb.add(dt, d);
        EXPECT_TRUE(same(a.time(), ea.time)) << a.time() << " vs " << ea.time;
        EXPECT_TRUE(same(b.time(), eb.time)) << b.time() << " vs " << eb.time;
        EXPECT_EQ(b.playing(), eb.playing);
    }
    EXPECT_FALSE(b.playing()) << "two cycles of 0.35 s end well within the frames run";
    b.play("idle", 0);
    EXPECT_EQ(b.time(), 0.0f);
    endless.destroy();
    EXPECT_TRUE(same(a.time(), ea.time)) << "destroyed, it keeps its time until freed";
}

}  // namespace
}  // namespace quorl_test
