#include "app/field_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"

namespace app {

namespace {
// Half the canvas: what lies beyond is off screen and unseen.
constexpr float kHalfWidth = engine::kCanvasSize.x * 0.5f, kHalfHeight = engine::kCanvasSize.y * 0.5f;
// A creature that moved further than this between two looks was taken off and put on a lane again.
constexpr float kJump = 60;

// The drawn model of a creature: its child with a "Body".
const engine::Node* modelOf(const engine::Node& creature) {
    for (const engine::Node* c : creature.children())
        if (c->activeSelf() && !c->destroyed() && c->find("Body")) return c;
    return nullptr;
}

int gradeOf(const engine::Text* text) { return text ? gradeOfLabel(text->text()) : 0; }

int labelGrade(const engine::Node& creature) {
    const engine::Node* lv = creature.findPath("Canvas/LV");
    return gradeOf(lv ? lv->get<engine::Text>() : nullptr);
}

bool onScreen(engine::Vec2 p, float r) {
    return std::abs(p.x) - r < kHalfWidth && std::abs(p.y) - r < kHalfHeight;
}
}  // namespace

int gradeOfLabel(const std::string& text) {
    if (text.rfind("LV.", 0) != 0 || text.size() == 3 || text.size() > 6) return 0;
    int g = 0;
    for (size_t i = 3; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        g = g * 10 + (text[i] - '0');
    }
    return g;
}

size_t FieldWatcher::PartsTable::slotOf(const engine::Node* n) const {
    const size_t mask = slots_.size() - 1;
    size_t i = size_t((uint64_t(reinterpret_cast<uintptr_t>(n)) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (slots_[i].key && slots_[i].key != n) i = (i + 1) & mask;
    return i;
}

const FieldWatcher::Parts* FieldWatcher::PartsTable::find(const engine::Node* n) const {
    if (slots_.empty()) return nullptr;
    const Slot& s = slots_[slotOf(n)];
    return s.key ? &s.parts : nullptr;
}

const FieldWatcher::Parts& FieldWatcher::PartsTable::add(const engine::Node* n, Parts parts) {
    // At most half full, so a probe soon meets an empty slot.
    if ((used_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        for (const Slot& s : old)
            if (s.key) slots_[slotOf(s.key)] = s;
    }
    Slot& s = slots_[slotOf(n)];
    s = {n, parts};
    ++used_;
    return s.parts;
}

void FieldWatcher::PartsTable::clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
    used_ = 0;
}

bool FieldWatcher::bind(const engine::Scene& scene) {
    if (!creatures_) {
        creatures_ = scene.findPath("GlobalCanvas/Scene/Obj");
        parts_.clear();
    }
    if (!props_) props_ = scene.findPath("GlobalCanvas/Scene/Props");
    return creatures_ && props_;
}

void FieldWatcher::forget() {
    view_ = FieldView{};
    sinceGlance_ = 0;
    lastCreatures_.clear();
    lastProps_.clear();
    parts_.clear();
}

void FieldWatcher::track(std::vector<SeenThing>& now, std::vector<SeenThing>& before, float dt) {
    // A node is in each list at most once, and mostly at the same place as on the last look: that
    // place is tried first.
    for (size_t i = 0; i < now.size(); ++i) {
        SeenThing& t = now[i];
        const SeenThing* same = i < before.size() && before[i].node == t.node ? &before[i] : nullptr;
        for (size_t j = 0; !same && j < before.size(); ++j)
            if (before[j].node == t.node) same = &before[j];
        if (!same) continue;
        const engine::Vec2 d = t.pos - same->pos;
        if (dt > 0 && d.lengthSquared() < kJump * kJump) {
            t.velocity = d * (1 / dt);
            t.known = true;
        } else if (dt <= 0) {
            t.velocity = same->velocity;
            t.known = same->known;
        }
    }
}

void FieldWatcher::lookAtPlayer(const engine::Node& n) {
    SeenPlayer& p = view_.player;
    p = SeenPlayer{};
    p.pos = n.worldPosition();
    // Read every frame: "Canvas" found once for the hearts and the label.
    const engine::Node* canvas = n.find("Canvas");
    if (const engine::Node* hp = canvas ? canvas->find("HP") : nullptr)
        for (const engine::Node* heart : hp->children()) p.hearts += heart->activeSelf() ? 1 : 0;
    const engine::Node* model = modelOf(n);
    if (!model) return;  // hidden after the last heart
    p.shown = true;
    p.radius = model->worldRect().size.x * 0.5f;
    engine::Node* lv = canvas ? canvas->find("LV") : nullptr;
    // The label's first live text stays the first while it lives: a text added later comes after.
    if (lv != playerLabel_.get() || !playerLabelText_.get()) {
        playerLabel_ = lv;
        playerLabelText_ = lv ? lv->get<engine::Text>() : nullptr;
    }
    p.grade = gradeOf(playerLabelText_.get());
    const engine::Node* aura = model->find("MaxFX");
    p.topForm = aura && aura->activeSelf();
}

const FieldView& FieldWatcher::look(const engine::Scene& scene, float dt, bool glance) {
    view_.propsVanished = 0;
    if (!bind(scene)) return view_;
    sinceGlance_ += dt;
    if (!glance) {
        if (engine::Node* p = creatures_->find("Player")) lookAtPlayer(*p);
        return view_;
    }
    const float since = sinceGlance_;
    sinceGlance_ = 0;
    std::swap(lastCreatures_, view_.creatures);
    std::swap(lastProps_, view_.props);
    view_.creatures.clear();
    view_.props.clear();
    view_.player = SeenPlayer{};

    for (const engine::Node* n : creatures_->children()) {
        if (!n->activeSelf() || n->destroyed()) continue;
        if (n->name() == std::string_view("Player")) {
            lookAtPlayer(*n);
            continue;
        }
        const Parts* parts = parts_.find(n);
        if (!parts) {
            const engine::Node* model = modelOf(*n);
            if (!model) continue;
            parts = &parts_.add(n, Parts{model, labelGrade(*n)});
        }
        SeenThing t;
        t.node = n;
        t.pos = n->worldPosition();
        t.radius = parts->model->worldRect().size.x * 0.5f;
        t.grade = parts->grade;
        if (t.grade > 0 && onScreen(t.pos, t.radius)) view_.creatures.push_back(t);
    }
    for (const engine::Node* n : props_->children()) {
        if (!n->activeSelf() || n->destroyed()) continue;
        SeenThing t;
        t.node = n;
        t.pos = n->worldPosition();
        t.radius = n->worldRect().size.x * 0.5f;
        if (onScreen(t.pos, t.radius)) view_.props.push_back(t);
    }
    track(view_.creatures, lastCreatures_, since);
    track(view_.props, lastProps_, since);

    // A prop that was over the player's creature and is gone now was taken.
    if (view_.player.shown)
        for (const SeenThing& b : lastProps_) {
            bool still = false;
            for (const SeenThing& t : view_.props) still = still || t.node == b.node;
            const float reach = view_.player.radius + b.radius + 60;
            if (!still && (b.pos - view_.player.pos).lengthSquared() < reach * reach) ++view_.propsVanished;
        }
    return view_;
}

}  // namespace app
