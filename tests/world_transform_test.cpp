// World transforms are kept between reads and recomputed only where something moved: after every
// kind of change, each node's world values must be exactly (to the bit) what a walk up its parents
// computes, so replays that depend on them do not drift.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace quorl_test {
namespace {

using engine::Node;
using engine::RectLayout;
using engine::Vec2;

// The walk up the parents, from the public layout alone. `local` holds the positions the test gave
// the nodes without a rectangle (their local position is what was set).
struct Walk {
    // Held by reference, so positions recorded after the Walk was built are seen by it too, and
    // the map has to outlive it.
    std::map<const Node*, Vec2>& local;

    // Recurses only while parents have rectangles; above that the parent size counts as zero, so
    // the anchors drop out and sizeDelta alone is the size. Canvas, under World, is 50 by 37;
    // Panel with anchors 0.1 to 0.9 across is then about 50 * 0.8 + 60 = 100 wide.
    Vec2 rectSize(const Node& n) const {
        if (!n.hasRect()) return {0, 0};
        const Node* p = n.parent();
        const Vec2 ps = p && p->hasRect() ? rectSize(*p) : Vec2{0, 0};
        // The comparison is to the bit, so even regrouping this arithmetic could fail the test:
        // float rounding depends on the order of operations.
        return ps * (n.rect().anchorMax - n.rect().anchorMin) + n.rect().sizeDelta;
    }
    Vec2 localPosition(const Node& n) const {
        // at() throws for a node that was never recorded, so each position given to a node without
        // a rectangle must also reach the map.
        if (!n.hasRect()) return local.at(&n);
        const Node* p = n.parent();
        Vec2 ref{0, 0};
        if (p && p->hasRect()) {
            const Vec2 ps = rectSize(*p), pp = p->rect().pivot;
            // Both anchors are measured from the parent's pivot. With a parent 50 wide, pivot 0.5
            // and anchors 0.1 and 0.9, they lie at -20 and 20; an own pivot of 0.25 puts the
            // reference at -10.
            const Vec2 lo = (n.rect().anchorMin - pp) * ps, hi = (n.rect().anchorMax - pp) * ps;
            ref = lo + (hi - lo) * n.rect().pivot;
        }
        return ref + n.rect().anchoredPosition;
    }
    // The recursion multiplies from the root downwards, ((root * child) * grandchild); the other
    // grouping may round differently.
    float worldScale(const Node& n) const {
        return n.parent() ? worldScale(*n.parent()) * n.localScale() : n.localScale();
    }
    // The offset is scaled by the parent's world scale, not the node's own, so scaling a node
    // moves its descendants but not itself.
    Vec2 worldPosition(const Node& n) const {
        if (!n.parent()) return localPosition(n);
        return worldPosition(*n.parent()) + localPosition(n) * worldScale(*n.parent());
    }
};

// Stricter than ==, which would accept 0.0 against -0.0; a NaN, on the other hand, matches one
// with the same bits.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(Vec2 a, Vec2 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y); }

class WorldTransformTest : public EngineTest {
protected:
    std::map<const Node*, Vec2> local;
    // Kept in creation order. Its length also feeds the sizes in make(), so adding a node early
    // changes the rectangles of those made after it.
    std::vector<Node*> nodes;

    Node& make(const char* name, Node* parent, bool hasRect) {
        Node& n = scene().create(name, parent);
        if (hasRect) {
            RectLayout r;
            // Distinct sizes and offsets make it show when one node's values are used for another.
            r.sizeDelta = {float(40 + 10 * nodes.size()), float(30 + 7 * nodes.size())};
            r.anchoredPosition = {3.25f * float(nodes.size()), -1.5f};
            n.setRect(r);
        } else {
            local[&n] = {};
        }
        nodes.push_back(&n);
        return n;
    }
    void place(Node& n, Vec2 p) {
        // For a rectangle nothing is recorded: the walk reads the layout back, so the check is
        // that the node's position agrees with its own rectangle.
        n.setLocalPosition(p);
        if (!n.hasRect()) local[&n] = p;
    }
    // Reads every node (so each holds its values) and compares with the walk.
    void expectAllMatch(const std::string& step) {
        const Walk walk{local};
        for (const Node* n : nodes) {
            SCOPED_TRACE(step + ": node " + n->name());
            // EXPECT rather than ASSERT lets the loop go on after a mismatch, so the remaining
            // nodes are still read before the next step.
            EXPECT_TRUE(sameBits(n->worldScale(), walk.worldScale(*n)));
            EXPECT_TRUE(sameBits(n->worldPosition(), walk.worldPosition(*n)));
            EXPECT_TRUE(sameBits(n->localPosition(), walk.localPosition(*n)));
            EXPECT_TRUE(sameBits(n->rectSize(), walk.rectSize(*n)));
            // The lower corner lies the pivot's share of the scaled size before the position: 100
            // wide at scale 0.85 with pivot 0.25 gives 21.25 to the left. Without a rectangle the
            // size is zero and the corner is the position itself.
            const float s = walk.worldScale(*n);
            const Vec2 size = walk.rectSize(*n) * s;
            EXPECT_TRUE(sameBits(n->worldRect().min, walk.worldPosition(*n) - size * n->rect().pivot));
        }
    }
};

TEST_F(WorldTransformTest, EveryChangeGivesTheValuesOfTheWalkUpTheParents) {
    Node& world = make("World", nullptr, false);
    Node& canvas = make("Canvas", &world, true);
    Node& panel = make("Panel", &canvas, true);
    Node& button = make("Button", &panel, true);
    Node& mover = make("Mover", &world, false);
    Node& model = make("Model", &mover, false);
    Node& other = make("Other", nullptr, true);
    place(world, {12.5f, -7.25f});
    world.setLocalScale(0.85f);
    place(mover, {101.3f, 55.7f});
    place(model, {-3.1f, 9.9f});
    {
        RectLayout r = panel.rect();
        r.anchorMin = {0.1f, 0.2f};
        r.anchorMax = {0.9f, 0.7f};
        r.pivot = {0.25f, 0.75f};
        panel.setRect(r);
    }
    expectAllMatch("built");

    // The steps build on each other in one scene, so moving or removing one changes the tree that
    // later ones act on.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"moving the root",
         [&] {
             place(world, {-33.3f, 401.1f});
         }},
        {"scaling the root", [&] { world.setLocalScale(1.37f); }},
        {"scaling a middle node", [&] { mover.setLocalScale(0.61f); }},
        {"moving a grandchild",
         [&] {
             place(model, {7.7f, -0.3f});
         }},
        {"the parent's size",
         [&] {
             canvas.setRectSize({720.5f, 1280.25f});
         }},
        {"the parent's anchors through rect()",
         [&] {
             // Written through the reference that rect() returns, with no setter called afterwards
             // to announce the change.
             canvas.rect().anchorMin = {0.05f, 0.1f};
             canvas.rect().anchorMax = {0.95f, 0.3f};
         }},
        {"the parent's pivot",
         [&] {
             panel.rect().pivot = {0.6f, 0.1f};
         }},
        {"an anchored position",
         [&] {
             button.setAnchoredPosition({-17.5f, 23.125f});
         }},
        {"a local position on a rectangle",
         [&] {
             place(button, {4.5f, 4.5f});
         }},
        {"a world position",
         [&] {
             model.setWorldPosition({250.75f, -99.5f});
             local[&model] = model.localPosition();  // what it computed is checked through the world
         }},
        {"reparenting, world kept",
         [&] {
             model.setParent(&panel);
             // Keeping the world position changes the local one, so the map needs the new value or
             // the walk would add the old offset to the new parent.
             local[&model] = model.localPosition();
         }},
        {"reparenting, local kept", [&] { panel.setParent(&other, false); }},
        {"reparenting a subtree to the root",
         [&] {
             mover.setParent(nullptr);
             local[&mover] = mover.localPosition();
         }},
        {"the new parent moves",
         [&] {
             place(other, {-5, 6});
         }},
        {"a node gaining a rectangle",
         [&] {
             mover.rect().sizeDelta = {64, 32};
         }},
        {"a node created under a moved parent",
         [&] {
             place(other, {77.75f, -12.5f});
             // Seven nodes exist by now, so Late is 110 by 79; make() also adds it to the nodes
             // checked from this step on.
             make("Late", &panel, true).setAnchoredPosition({1, 2});
         }},
        {"its parent moves again", [&] { panel.setLocalScale(2.5f); }},
        {"moves with only some nodes read between them",
         [&] {
             place(mover, {8, 9});
             (void)model.worldPosition();  // fresh again below a fresh parent
             place(mover, {-8.5f, 19});     // a fresh node moved: its fresh child goes stale
             (void)mover.worldPosition();
             place(world, {1.5f, 2.5f});
             (void)button.worldPosition();
             // Canvas has a rectangle, so unlike Model it needs no new entry in the map after
             // changing parents.
             canvas.setParent(&mover);  // leaves with a fresh subtree
             place(world, {-4, 4});
             (void)panel.worldPosition();
             place(canvas, {3, 3});
         }},
        {"back under the first", [&] { other.setParent(&canvas); }},
        {"a node moved while only its position is stale, then a scale above it",
         [&] {
             (void)button.worldPosition();
             place(world, {2, -2});         // below it, only world positions are stale
             place(mover, {5.5f, -6.25f});  // moved in that state
             (void)model.worldPosition();
             place(world, {-2.5f, 2});
             world.setLocalScale(0.9f);  // and now everything below is stale
             // Button now hangs below Panel, Other, Canvas and Mover, so its anchors depend on
             // sizes worked out through four rectangles.
             place(button, {1.25f, -3});
         }},
    };
    // Checking after every change names the step that failed and leaves all nodes freshly read for
    // the next one.
    for (const auto& [name, change] : steps) {
        change();
        expectAllMatch(name);
    }
}

}  // namespace
}  // namespace quorl_test
