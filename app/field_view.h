#pragma once
// The play field as a player sees it: where each creature is drawn, how big it is and the grade on
// its "LV." label, the props floating by, and the player's own creature with its hearts. Read from
// the drawn scene only, never from the game's state; positions are in canvas (world) units.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object.h"

namespace engine {
class Node;
class Scene;
class Text;
}  // namespace engine

namespace app {

/// A creature or a prop on screen. `velocity` is its movement since the last look (world units per
/// second); `known` is false on the look it appeared (or jumped, taken again from the pool).
struct SeenThing {
    const engine::Node* node = nullptr;
    engine::Vec2 pos, velocity;
    float radius = 0;  // half the drawn width
    int grade = 0;     // creatures: the number on the label; 0 for props
    bool known = false;
};

struct SeenPlayer {
    bool shown = false;  // the creature is drawn (not hidden after its last heart)
    engine::Vec2 pos;
    float radius = 0;
    int grade = 0;         // the label's number (the top grade while the top-grade form is on)
    bool topForm = false;  // the top-grade form's aura is showing
    int hearts = 0;
};

struct FieldView {
    SeenPlayer player;
    std::vector<SeenThing> creatures;
    std::vector<SeenThing> props;
    /// Props seen on the last look over the player's creature that are gone now: touched.
    int propsVanished = 0;
};

/// Looks at the field once a frame and keeps what it saw, to tell how things move.
class FieldWatcher {
public:
    /// Reads the field of `scene`; `dt` is the game time since the last call, in seconds. The
    /// player's own creature is read every call; the rest only when `glance` is true (a person
    /// takes in the field a few times a second) and otherwise stays as last seen.
    const FieldView& look(const engine::Scene& scene, float dt, bool glance = true);
    const FieldView& view() const { return view_; }
    /// Forgets what was seen (a new run).
    void forget();

private:
    bool bind(const engine::Scene& scene);
    void track(std::vector<SeenThing>& now, std::vector<SeenThing>& before, float dt);
    void lookAtPlayer(const engine::Node& player);

    // What stays the same on a pooled creature: its drawn model and the grade on its label.
    struct Parts {
        const engine::Node* model;
        int grade;
    };
    // The parts of each creature seen, by its node: an open-addressed table (a glance looks up
    // every creature, so a lookup must be a few instructions). Emptied with each run and each new
    // field, so a node freed with an old field and its address reused is never mistaken for one seen.
    class PartsTable {
    public:
        const Parts* find(const engine::Node* n) const;
        const Parts& add(const engine::Node* n, Parts parts);
        void clear();

    private:
        size_t slotOf(const engine::Node* n) const;
        struct Slot {
            const engine::Node* key = nullptr;
            Parts parts{};
        };
        std::vector<Slot> slots_;
        size_t used_ = 0;
    };
    PartsTable parts_;
    // The text of the player's "LV." label, kept while its node is the one found.
    engine::Ref<engine::Node> playerLabel_;
    engine::Ref<engine::Text> playerLabelText_;
    float sinceGlance_ = 0;

    engine::Ref<engine::Node> creatures_, props_;
    FieldView view_;
    std::vector<SeenThing> lastCreatures_, lastProps_;
};

/// The grade in a label "LV.7", or 0.
int gradeOfLabel(const std::string& text);

}  // namespace app
