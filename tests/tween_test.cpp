// Tweens driven through whole engine frames: values, completion, kill and complete, and how they
// end with their targets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/widgets.h"
#include "tests/support/engine_fixture.h"

namespace quorl_test {
namespace {

using engine::CanvasGroup;
using engine::Image;
using engine::Node;
using engine::TweenId;

class TweenTest : public EngineTest {
protected:
    engine::TweenSystem& tweens = eng().tweens();
    Node& node = scene().create("Panel");
    CanvasGroup& group = node.add<CanvasGroup>();
    Image& image = node.add<Image>();
    std::vector<std::string> done;

    std::function<void()> note(std::string what) {
        return [this, what] { done.push_back(what); };
    }
};

TEST_F(TweenTest, ValuesStartFromTheCurrentValueAndEndExactly) {
    group.setAlpha(0.2f);
    tweens.fade(group, 1.0f, 1.0, note("fade"));
    node.setLocalScale(3);
    tweens.scale(node, 1.0f, 0.5);
    image.setFillAmount(1);
    const TweenId first = tweens.fillAmount(image, 0.0f, 1.0);
    frames(30);
    EXPECT_NEAR(group.alpha(), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(node.localScale(), 1.0f);
    EXPECT_NEAR(image.fillAmount(), 0.5f, 1e-5f);

    // A new tween of the same property begins where the old one was stopped.
    tweens.kill(first);
    tweens.fillAmount(image, 1.0f, 1.0);
    frames(30);
    EXPECT_NEAR(image.fillAmount(), 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
    EXPECT_EQ(done, (std::vector<std::string>{"fade"}));
}

TEST_F(TweenTest, CompletionActionsRunInCreationOrder) {
    Node& other = scene().create("Other");
    auto& otherImage = other.add<Image>();
    // Same end frame, created in the order b, a, c; d ends earlier; e is made by a's action and
    // starts on the next frame.
    tweens.fade(otherImage, 0, 0.5, note("b"));
    tweens.fade(group, 0, 0.5, [&] {
        done.push_back("a");
        tweens.scale(node, 2, 0, note("e"));
    });
    tweens.fillAmount(image, 0, 0.5, note("c"));
    tweens.scale(other, 2, 0.25, note("d"));
    frames(15);
    EXPECT_EQ(done, (std::vector<std::string>{"d"}));
    frames(15);
    EXPECT_EQ(done, (std::vector<std::string>{"d", "b", "a", "c"}));
    frames(1);
    EXPECT_EQ(done, (std::vector<std::string>{"d", "b", "a", "c", "e"}));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, KillAndCompleteAreIdempotent) {
    const TweenId a = tweens.fade(group, 0.0f, 1.0, note("a"));
    tweens.complete(a);
    EXPECT_FLOAT_EQ(group.alpha(), 0.0f) << "complete jumps to the end";
    tweens.complete(a);
    tweens.kill(a);
    EXPECT_FALSE(tweens.isActive(a));

    const TweenId b = tweens.scale(node, 4.0f, 1.0, note("b"));
    frames(30);
    tweens.kill(b);
    tweens.kill(b);
    tweens.complete(b);
    EXPECT_FALSE(tweens.isActive(b));
    const float whereKilled = node.localScale();
    EXPECT_NEAR(whereKilled, 2.5f, 1e-4f);

    frames(120);
    tweens.complete(a);  // long gone from the system: still harmless
    tweens.kill(b);
    tweens.complete(TweenId{});
    EXPECT_FLOAT_EQ(node.localScale(), whereKilled) << "a killed tween writes nothing more";
    EXPECT_EQ(done, (std::vector<std::string>{"a"})) << "completed once; the killed one never";

    // Completing from inside its own completion action does not run it again.
    TweenId c{};
    c = tweens.fade(image, 0.0f, 0.1, [&] {
        done.push_back("c");
        tweens.complete(c);
    });
    frames(10);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "c"}));
}

TEST_F(TweenTest, TweensOfADestroyedNodeDieWithoutCompleting) {
    Node& child = scene().create("Child", &node);
    auto& childImage = child.add<Image>();
    const TweenId own = tweens.scale(node, 2.0f, 1.0, note("own"));
    const TweenId onComponent = tweens.fade(group, 0.0f, 1.0, note("group"));
    const TweenId onChild = tweens.fillAmount(childImage, 0.0f, 1.0, note("child"));
    Node& bystander = scene().create("Bystander");
    tweens.scale(bystander, 2.0f, 1.0, note("bystander"));
    frames(10);

    node.destroy();
    for (TweenId id : {own, onComponent, onChild}) EXPECT_FALSE(tweens.isActive(id));
    EXPECT_EQ(tweens.activeCount(), 1u);
    tweens.complete(onChild);  // a stale id after the destroy
    frames(120);               // the targets are freed after the first of these frames
    EXPECT_EQ(done, (std::vector<std::string>{"bystander"}));
}

TEST_F(TweenTest, RemovingTheTweenedComponentEndsItsTweenWithoutCompleting) {
    const TweenId fade = tweens.fade(image, 0.0f, 1.0, note("fade"));
    const TweenId fill = tweens.fillAmount(image, 0.0f, 1.0, note("fill"));
    frames(10);
    node.remove(image);
    tweens.complete(fill);  // the target is already destroyed: nothing to complete
    frames(120);
    EXPECT_FALSE(tweens.isActive(fade));
    EXPECT_TRUE(done.empty()) << done.front();
}

TEST_F(TweenTest, AComponentRemovedLateInTheFrameTakesItsTweenWithIt) {
    // The image's tween has already been advanced this frame when a later tween's action removes
    // the image; the image is freed at the frame's end, and its tween must not touch it after.
    tweens.fade(image, 0.0f, 1.0, note("image"));
    tweens.fade(group, 0.0f, 0.1, [&] { node.remove(image); });
    frames(6);
    frames(60);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
    tweens.fade(group, 0.0f, 1.0, note("fade"));
    frames(30);
    const float half = group.alpha();
    eng().time().setTimeScale(0);
    frames(300);
    EXPECT_FLOAT_EQ(group.alpha(), half);
    EXPECT_TRUE(done.empty());
    eng().time().setTimeScale(1);
    frames(30);
    EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
    EXPECT_EQ(done, (std::vector<std::string>{"fade"}));
}

}  // namespace
}  // namespace quorl_test
