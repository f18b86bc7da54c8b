// Signals and guarded callbacks: listeners that end with their owner, removal by handle, and
// emission while listeners add, remove or emit again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/signal.h"
#include "engine/ui/widgets.h"
#include "tests/support/engine_fixture.h"

namespace quorl_test {
namespace {

using engine::Node;
using engine::Signal;

class SignalTest : public EngineTest {
protected:
    std::vector<std::string> calls;
    auto record(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
};

// Counts clicks through a listener that captures its own `this`.
class ClickCounter : public engine::Component {
public:
    explicit ClickCounter(engine::Button& b) : button_(b) {}
    void awake() override { button_.onClick.add(*this, [this] { ++clicks; }); }
    int clicks = 0;

private:
    engine::Button& button_;
};

TEST_F(SignalTest, AListenerEndsWithItsOwner) {
    Node& buttonNode = scene().create("Button");
    auto& button = buttonNode.add<engine::Button>();
    Node& listener = scene().create("Listener");
    auto& counter = listener.add<ClickCounter>(button);
    button.click();
    EXPECT_EQ(counter.clicks, 1);

    listener.remove(counter);
    frames(1);  // the counter is freed; its listener must not run into freed memory
    button.click();
    EXPECT_EQ(button.onClick.size(), 0u);

    // A whole node of listeners, and the signal's other listeners go on.
    Node& other = scene().create("Other");
    other.add<ClickCounter>(button);
    button.onClick.add(record("plain"));
    other.destroy();
    button.click();
    frames(1);
    button.click();
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "plain"}));
}

TEST_F(SignalTest, RemovalByHandleAndOfAll) {
    Signal<> s;
    const auto a = s.add(record("a"));
    const auto b = s.add(record("b"));
    s.add(record("c"));
    EXPECT_TRUE(s.remove(b));
    EXPECT_FALSE(s.remove(b)) << "a handle removes once";
    s.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    s.removeAll();
    s.invoke();
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(s.remove(a));
}

TEST_F(SignalTest, EmissionSurvivesListenersThatChangeTheSignal) {
    // Each listener of the table acts on the signal while it runs; the list is what was called.
    struct Case {
        const char* what;
        std::vector<std::string> first, second;
    };
    Signal<int> s;
    engine::ListenerId selfId = 0, laterId = 0;
    const auto reset = [&] {
        s.removeAll();
        calls.clear();
    };

    // Removing itself and a later listener: neither runs again, even in the same emission.
    reset();
    selfId = s.add([&](int) {
        calls.push_back("self");
        s.remove(selfId);
        s.remove(laterId);
    });
    laterId = s.add([&](int) { calls.push_back("later"); });
    s.add([&](int) { calls.push_back("last"); });
    s.invoke(0);
    s.invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "last", "last"}));

    // Adding many (the list grows while it is walked): the new ones run from the next emission.
    reset();
    s.add([&](int) {
        calls.push_back("adder");
        if (calls.size() == 1)
            for (int i = 0; i < 32; ++i) s.add([&](int) { calls.push_back("new"); });
    });
    s.invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    s.invoke(0);
    EXPECT_EQ(calls.size(), 1u + 1u + 32u);

    // Emitting again from inside, then clearing everything from the inner emission.
    reset();
    s.add([&](int depth) {
        calls.push_back("outer " + std::to_string(depth));
        if (depth == 0) s.invoke(1);
    });
    s.add([&](int depth) {
        calls.push_back("second " + std::to_string(depth));
        if (depth == 1) s.removeAll();
    });
    s.invoke(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer 0", "outer 1", "second 1"}));
    EXPECT_EQ(s.size(), 0u);
}

TEST_F(SignalTest, AToggleHandlerMaySwitchItsOwnToggleOff) {
    Node& n = scene().create("Toggle");
    auto& t = n.add<engine::Toggle>();
    t.onValueChanged.add([&](bool on) {
        calls.push_back(on ? "on" : "off");
        if (on) t.setIsOn(false);
    });
    t.setIsOn(true);
    EXPECT_FALSE(t.isOn());
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "off"}));
}

TEST_F(SignalTest, AGuardedCallbackDoesNothingOnceItsOwnerIsGone) {
    Node& screen = scene().create("Screen");
    auto& owner = screen.add<engine::Image>();
    int runs = 0;
    std::function<void()> stored = engine::guarded(owner, [&runs, &owner] {
        owner.setFillAmount(0.5f);
        ++runs;
    });
    stored();
    EXPECT_EQ(runs, 1);
    screen.destroy();
    frames(1);
    stored();  // would write into the freed image
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace quorl_test
