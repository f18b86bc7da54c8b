// Trigger enters, found in the fixed steps and delivered after the detection pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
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

// A crowd against the exhaustive rule: every active collider under a Rigidbody against every other
// active one of another body, in the order of the two colliders' slots. Colliders cross cells, jump
// far in one step, grow and shrink many times over, come and go, sit too far out for the grid, and
// gain or lose the component that records what their node hears.
class CrowdTest : public EngineTest {
protected:
    using Enter = std::pair<Collider*, Collider*>;  // the listening collider, the other one
    class Recorder : public Component {
    public:
        std::vector<Enter>* log = nullptr;
        void onTriggerEnter(Collider& other) override { log->push_back({node().get<Collider>(), &other}); }
    };

    std::mt19937 rng{12345};
    std::vector<Node*> nodes;  // every node with a collider
    std::vector<Enter> heard;
    std::set<Enter> overlapping;  // as the exhaustive rule saw the last step

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }

    Node& add(bool body, Node* parent = nullptr) {
        Node& n = scene().create("C", parent);
        n.setLocalPosition({uniform(-400, 400), uniform(-400, 400)});
        auto& c = n.add<Collider>();
        if (chance(0.5)) {
            c.shape = Collider::Shape::Box;
            c.size = {uniform(4, 80), uniform(4, 80)};
        } else {
            c.radius = uniform(2, 40);
        }
        if (body) n.add<engine::Rigidbody>();
        if (chance(0.7)) n.add<Recorder>().log = &heard;
        nodes.push_back(&n);
        return n;
    }

    static const Node* bodyOf(const Node& n) {
        for (const Node* p = &n; p; p = p->parent())
            if (p->get<engine::Rigidbody>()) return p;
        return nullptr;
    }

    // What the exhaustive rule delivers in the next step, and what it then holds as overlapping.
    std::vector<Enter> expectedEnters() {
        std::set<Enter> now;
        for (Node* a : nodes) {
            Collider* ca = a->get<Collider>();
            const Node* body = bodyOf(*a);
            if (!body || !ca->isActiveAndEnabled()) continue;
            for (Node* b : nodes) {
                Collider* cb = b->get<Collider>();
                if (a == b || !cb->isActiveAndEnabled() || bodyOf(*b) == body) continue;
                if (ca->overlaps(*cb)) now.insert({ca, cb});
            }
        }
        std::vector<Enter> enters;
        std::set_difference(now.begin(), now.end(), overlapping.begin(), overlapping.end(),
                            std::back_inserter(enters));
        std::erase_if(enters, [](const Enter& e) { return !e.first->node().get<Recorder>(); });
        std::sort(enters.begin(), enters.end(), [](const Enter& x, const Enter& y) {
            return std::pair(x.first->id().slot, x.second->id().slot) <
                   std::pair(y.first->id().slot, y.second->id().slot);
        });
        overlapping = std::move(now);
        return enters;
    }

    void forget(Node& n) {
        Collider* c = n.get<Collider>();
        std::erase_if(overlapping, [&](const Enter& e) { return e.first == c || e.second == c; });
        std::erase(nodes, &n);
    }

    // Runs a crowd that starts with `bodies` bodies (more join as it goes) for 300 steps.
    void crowd(int bodies, size_t atLeast);
};

// The step tests a few listeners against every collider and finds what many listeners may touch
// through a grid: a crowd with some listeners (a few, then more, then a few), one with many and
// one with next to none (the player in a tide).
TEST_F(CrowdTest, EntersMatchTheExhaustiveRuleInOrder) { crowd(12, 300); }
TEST_F(CrowdTest, EntersMatchTheExhaustiveRuleWithManyListeners) { crowd(40, 300); }
TEST_F(CrowdTest, EntersMatchTheExhaustiveRuleWithAFewListeners) { crowd(1, 100); }

void CrowdTest::crowd(int bodies, size_t atLeast) {
    for (int i = 0; i < std::max(12, bodies); ++i) add(i < bodies);
    for (int i = 0; i < 3; ++i) add(false, nodes[size_t(i)]);  // a second collider on a body
    for (int i = 0; i < 50; ++i) add(false);
    Node& scaled = scene().create("Scaled");  // a zoomed field, as the game's
    scaled.setLocalScale(0.48f);
    for (int i = 0; i < 6; ++i) add(i < 2, &scaled);
    Node& giant = add(true);  // far wider than the rest
    giant.get<Collider>()->radius = 600;
    Node& bar = add(false);
    bar.get<Collider>()->shape = Collider::Shape::Box;
    bar.get<Collider>()->size = {1500, 30};
    Node& twinA = add(true);  // two that touch exactly, wherever they are
    Node& twinB = add(false);
    twinA.get<Collider>()->shape = twinB.get<Collider>()->shape = Collider::Shape::Circle;
    Node& farA = add(true);  // beyond any cell number
    Node& farB = add(false);
    farA.setLocalPosition({1e12f, 0});
    farB.setLocalPosition({1e12f, 1});

    size_t delivered = 0;
    for (int s = 0; s < 300; ++s) {
        for (Node* n : std::vector<Node*>(nodes)) {
            if (n == &farA || n == &farB) continue;
            const auto p = n->localPosition();
            if (chance(0.3)) n->setLocalPosition(p + engine::Vec2{uniform(-15, 15), uniform(-15, 15)});
            if (chance(0.03))
                n->setLocalPosition(chance(0.5) ? engine::Vec2{uniform(-400, 400), uniform(-400, 400)}
                                                : engine::Vec2{uniform(-1e5f, 1e5f), uniform(-1e5f, 1e5f)});
            if (chance(0.03)) {
                auto& c = *n->get<Collider>();
                const float f = uniform(0.1f, 10);
                c.radius = std::clamp(c.radius * f, 0.5f, 900.0f);
                c.size = {std::clamp(c.size.x * f, 1.0f, 1800.0f), std::clamp(c.size.y * f, 1.0f, 1800.0f)};
            }
            if (chance(0.02)) n->setActive(!n->activeSelf());
            if (chance(0.03)) {
                if (auto* r = n->get<Recorder>())
                    n->remove(*r);
                else
                    n->add<Recorder>().log = &heard;
            }
        }
        if (s % 25 == 24) {  // one goes, another comes
            Node* gone = nodes[std::uniform_int_distribution<size_t>(20, nodes.size() - 1)(rng)];
            if (gone != &twinA && gone != &twinB && gone != &farA && gone != &farB && gone != &giant) {
                forget(*gone);
                gone->destroy();
            }
            add(chance(0.3));
        }
        const float ra = twinA.get<Collider>()->radius, rb = twinB.get<Collider>()->radius;
        twinB.setLocalPosition(twinA.localPosition() + engine::Vec2{ra + rb, 0});

        const auto expected = expectedEnters();
        heard.clear();
        stepUs(engine::Time::kFixedStepUs);
        ASSERT_EQ(heard, expected) << "step " << s;
        delivered += heard.size();
    }
    EXPECT_GT(delivered, atLeast) << "the crowd should meet often enough to mean something";
}

}  // namespace
}  // namespace quorl_test
