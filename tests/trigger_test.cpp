// Trigger enters, found in the fixed steps and delivered after the detection pass.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace quorl_test {
namespace {

using engine::Collider;
using engine::Component;
using engine::Node;
using engine::Vec2;

class Listener : public Component {
public:
    std::vector<std::string> enters;  // the tags of the colliders that entered
    std::function<void(Collider&)> onEnter;
    void onTriggerEnter(Collider& other) override {
        enters.push_back(other.tag);
        if (onEnter) onEnter(other);
    }
};

class TriggerTest : public EngineTest {
protected:
    // The player listens: it carries the Rigidbody. Everything else is a plain collider.
    Node& player = makeCollider("Player", {0, 0}, "player");
    Listener& listener = (player.add<engine::Rigidbody>(), player.add<Listener>());

    Node& makeCollider(const std::string& name, Vec2 at, const std::string& tag, Node* parent = nullptr) {
        Node& n = scene().create(name, parent);
        n.setLocalPosition(at);
        auto& c = n.add<Collider>();
        c.radius = 10;
        c.tag = tag;
        return n;
    }
    void step() { stepUs(engine::Time::kFixedStepUs); }
    std::vector<std::string> take() {
        auto out = listener.enters;
        listener.enters.clear();
        return out;
    }
};

using Tags = std::vector<std::string>;

TEST_F(TriggerTest, AnEnterIsDeliveredOncePerOverlapStart) {
    Node& coin = makeCollider("Coin", {500, 0}, "coin");
    step();
    EXPECT_EQ(take(), Tags{});

    coin.setLocalPosition({15, 0});  // touching: radii 10 + 10
    stepUs(10000);                   // half a step: detection only runs in fixed steps
    EXPECT_EQ(take(), Tags{});
    stepUs(10000);
    EXPECT_EQ(take(), Tags{"coin"});
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(take(), Tags{}) << "not again while the overlap lasts";

    coin.setLocalPosition({21, 0});  // just apart
    step();
    coin.setLocalPosition({0, 19});
    step();
    EXPECT_EQ(take(), Tags{"coin"}) << "again after separating";

    eng().time().setTimeScale(0);  // no steps, no detection
    coin.setLocalPosition({500, 0});
    frames(10);
    coin.setLocalPosition({0, 0});
    frames(10);
    eng().time().setTimeScale(1);
    step();
    EXPECT_EQ(take(), Tags{}) << "the separation was never seen by a step";
}

TEST_F(TriggerTest, InactiveOrDisabledCollidersTakeNoPartAndEnterAfreshWhenBack) {
    Node& holder = scene().create("Holder");
    Node& hidden = makeCollider("Hidden", {0, 0}, "hidden", &holder);
    holder.setActive(false);
    Node& disabled = makeCollider("Disabled", {0, 0}, "disabled");
    disabled.get<Collider>()->setEnabled(false);
    for (int i = 0; i < 3; ++i) step();
    EXPECT_EQ(take(), Tags{});

    holder.setActive(true);
    disabled.get<Collider>()->setEnabled(true);
    step();
    const auto both = take();
    EXPECT_EQ(std::set<std::string>(both.begin(), both.end()), (std::set<std::string>{"hidden", "disabled"}));

    // Hidden for a step while still overlapping: its return is a new enter.
    hidden.setActive(false);
    step();
    hidden.setActive(true);
    step();
    EXPECT_EQ(take(), Tags{"hidden"});

    // The listener itself inactive: nothing, and a fresh enter when it comes back.
    player.setActive(false);
    step();
    EXPECT_EQ(take(), Tags{});
    player.setActive(true);
    step();
    const auto again = take();
    EXPECT_EQ(std::set<std::string>(again.begin(), again.end()),
              (std::set<std::string>{"hidden", "disabled"}));
}

TEST_F(TriggerTest, AColliderHiddenAndShownBetweenTwoStepsEntersAfresh) {
    // As the pool reuses an object: eaten (hidden) in a step, brought back on the player before
    // the next one. The return is a new enter, whichever side was hidden.
    Node& food = makeCollider("Food", {0, 0}, "food");
    step();
    EXPECT_EQ(take(), Tags{"food"});
    const std::pair<const char*, Node*> hiders[] = {{"the other", &food}, {"the listener", &player}};
    for (const auto& [who, node] : hiders) {
        SCOPED_TRACE(who);
        node->setActive(false);
        node->setActive(true);
        step();
        EXPECT_EQ(take(), Tags{"food"});
    }
    listener.onEnter = [&](Collider& other) { other.node().setActive(false); };  // eaten in the step
    food.setActive(false);
    step();
    food.setActive(true);
    step();
    EXPECT_EQ(take(), Tags{"food"});
    ASSERT_FALSE(food.activeSelf());
    food.setActive(true);  // back in place before the next step
    step();
    EXPECT_EQ(take(), Tags{"food"});
}

TEST_F(TriggerTest, HandlersRunAfterTheWholeDetectionPass) {
    Node& a = makeCollider("A", {5, 0}, "a");
    Node& b = makeCollider("B", {-5, 0}, "b");
    Node& far = makeCollider("Far", {500, 0}, "far");
    // The first handler moves both overlapping colliders away and brings the far one in, and adds
    // a new collider on top of the player: none of that changes what this step found.
    bool first = true;
    listener.onEnter = [&](Collider&) {
        if (!first) return;
        first = false;
        a.setLocalPosition({-500, 0});
        b.setLocalPosition({-500, 100});
        far.setLocalPosition({0, 0});
        makeCollider("New", {0, 0}, "new");
    };
    step();
    const auto found = take();
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), (std::set<std::string>{"a", "b"}));
    step();
    const auto next = take();
    EXPECT_EQ(std::set<std::string>(next.begin(), next.end()), (std::set<std::string>{"far", "new"}));
}

TEST_F(TriggerTest, AHandlerThatHidesOrDestroysASideStopsItsLaterDeliveries) {
    // Two listening components on the player; whichever side the first one's handler takes away
    // gets no more deliveries in the pass.
    auto& second = player.add<Listener>();
    struct Case {
        const char* name;
        std::function<void(Collider&)> act;
    };
    const Case cases[] = {
        {"hide the other", [](Collider& other) { other.node().setActive(false); }},
        {"destroy the other", [](Collider& other) { other.node().destroy(); }},
        {"hide the listener", [&](Collider&) { player.setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Ref<Node> x = &makeCollider("X", {0, 0}, "x");
        listener.onEnter = [&](Collider& other) {
            if (other.tag == "x") c.act(other);
        };
        listener.enters.clear();
        second.enters.clear();
        step();
        EXPECT_EQ(listener.enters, Tags{"x"});
        EXPECT_EQ(second.enters, Tags{}) << "the pass went on with a side that is gone";
        listener.onEnter = nullptr;
        if (x) x->destroy();
        player.setActive(true);
        frames(1);
    }
}

}  // namespace
}  // namespace quorl_test
