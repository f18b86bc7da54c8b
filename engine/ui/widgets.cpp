/*
 * Fills UI components from template fields and carries the behaviour behind their setters. Toggle
 * and Slider keep node paths as text when loaded and look them up in awake(), so load() has to
 * come first; awake() then brings the nodes they drive into line with the value. Toggles and their
 * group point at each other, and setGroup() and the detached() methods keep both sides in step.
 * Layout groups register with the engine while attached, and arrange() positions their children.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/resources/fields.h"

namespace engine {

namespace {
// Resolves `path` from the nearest ancestor (or the node itself) under which it exists.
Node* resolveUpwards(Node& from, const std::string& path) {
    for (Node* n = &from; n; n = n->parent())
        if (Node* hit = n->findPath(path)) return hit;
    return nullptr;
}

// The picture a template field names; with "localised": true the path gets the language's suffix,
// so one template serves every language.
std::shared_ptr<const Picture> templatePicture(Resources& res, const Fields& f, const char* key) {
    std::string path = f.string(key);
    if (f.boolean("localised", false)) path += res.localisedSuffix();
    return res.picture(path, f, key);
}
}  // namespace

void CanvasGroup::load(const Fields& f) {
    setAlpha(f.number("alpha", 1));
    input_ = f.boolean("input", true);
}

void Graphic::settleColor() const {
    // The looks passes may replace color_ through setColor(), so color() reads the member only
    // after this returns.
    node().scene().settleLooks();
}

void Graphic::load(const Fields& f) {
    // The current values serve as defaults, so what a subclass constructor set survives when the
    // template leaves the field out.
    color_ = f.color("color", color_);
    raycast_ = f.boolean("raycast", raycast_);
}

void Image::load(const Fields& f) {
    Graphic::load(f);
    if (f.has("picture")) picture_ = templatePicture(engine().resources(), f, "picture");
    setFillAmount(f.number("fill", 1));
    const auto m = f.string("fillMethod", "none");
    if (m == "none")
        method_ = FillMethod::None;
    else if (m == "horizontal")
        method_ = FillMethod::Horizontal;
    else if (m == "radial")
        method_ = FillMethod::Radial;
    else
        f.fail("fillMethod", "expected \"none\", \"horizontal\" or \"radial\"");
    slice_ = f.integer("slice", 0);
}

void RawImage::load(const Fields& f) {
    Graphic::load(f);
    if (f.has("texture")) texture_ = templatePicture(engine().resources(), f, "texture");
    if (f.has("uv")) {
        auto n = f.numbers("uv");
        if (n.size() != 4) f.fail("uv", "expected [x, y, w, h]");
        uv_ = {n[0], n[1], n[2], n[3]};
    }
}

void Text::setText(std::string t) {
    // Equal text keeps the revision, which spares the renderer a redraw of its cached texture.
    if (t == text_) return;
    text_ = std::move(t);
    ++revision_;
}

void Text::setFontSize(int s) {
    if (s == size_) return;
    size_ = s;
    ++revision_;
}

void Text::load(const Fields& f) {
    Graphic::load(f);
    raycast_ = f.boolean("raycast", false);
    text_ = f.string("text", "");
    // "localisedText": {"_cn": "..."}: the form for the language whose picture suffix is in force.
    if (f.has("localisedText")) {
        const Fields forms = f.object("localisedText");
        const std::string& suffix = engine().resources().localisedSuffix();
        // Without a form for the suffix in force, the plain "text" value read above stays.
        if (!suffix.empty() && forms.has(suffix)) text_ = forms.string(suffix);
    }
    size_ = f.integer("size", size_);
    if (size_ <= 0 || size_ > 400) f.fail("size", "expected a font size from 1 to 400");
    outline_ = f.color("outline", outline_);
    // An outline colour given without a width gets width 2; with neither field the width is 0.
    outlineWidth_ = f.number("outlineWidth", f.has("outline") ? 2.0f : 0.0f);
    bold_ = f.boolean("bold", true);
    const auto a = f.string("align", "center");
    if (a == "left")
        align_ = TextAlign::Left;
    else if (a == "center")
        align_ = TextAlign::Center;
    else if (a == "right")
        align_ = TextAlign::Right;
    else
        f.fail("align", "expected \"left\", \"center\" or \"right\"");
    // The fields above are written directly, not through the setters, so one bump here covers them
    // together.
    ++revision_;
}

void Selectable::load(const Fields& f) { interactable_ = f.boolean("interactable", true); }

void Button::load(const Fields& f) {
    Selectable::load(f);
    key = f.string("key", "");
}

void ToggleGroup::load(const Fields& f) { allowSwitchOff = f.boolean("allowSwitchOff", false); }

void ToggleGroup::detached() {
    // The back pointers are cleared directly: setGroup(nullptr) would erase from members_ while
    // this loop walks it.
    for (Toggle* t : members_) t->group_ = nullptr;
    members_.clear();
}

void Toggle::load(const Fields& f) {
    Selectable::load(f);
    on_ = f.boolean("isOn", false);
    groupPath_ = f.string("group", "");
    graphicPath_ = f.string("graphic", "");
}

void Toggle::awake() {
    if (!groupPath_.empty()) {
        // The nearest node matching the path decides. If it has no ToggleGroup this throws, and
        // ancestors further up are not tried.
        Node* g = resolveUpwards(node(), groupPath_);
        if (!g || !g->get<ToggleGroup>())
            throw AssetError("toggle '" + node().name() + "': group '" + groupPath_ + "' has no ToggleGroup");
        setGroup(g->get<ToggleGroup>());
    }
    if (!graphicPath_.empty()) {
        // Unlike the group, the graphic is searched from this node only, not from its ancestors.
        Node* gr = node().findPath(graphicPath_);
        if (!gr) throw AssetError("toggle '" + node().name() + "': graphic '" + graphicPath_ + "' not found");
        graphic_ = gr;
    }
    refreshGraphic();
}

void Toggle::detached() { setGroup(nullptr); }

void Toggle::setGroup(ToggleGroup* g) {
    // Leaving the old group first means that joining the same group again cannot list the toggle
    // twice. A null group just leaves it ungrouped; the on/off value is untouched.
    if (group_) std::erase(group_->members_, this);
    group_ = g;
    if (g) g->members_.push_back(this);
}

void Toggle::refreshGraphic() {
    if (Node* g = graphic_.get()) g->setActive(on_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    on_ = on;
    refreshGraphic();
}

void Toggle::setIsOn(bool on) {
    if (on == on_) return;
    if (!on && group_ && !group_->allowSwitchOff) {
        // The last toggle of a group that must keep one on stays on, unless another takes over.
        bool anotherOn = std::any_of(group_->members_.begin(), group_->members_.end(),
                                     [&](Toggle* t) { return t != this && t->on_; });
        if (!anotherOn) return;
    }
    // Set before the others are switched off, so their handlers already see this toggle as on.
    on_ = on;
    refreshGraphic();
    if (on && group_) {
        // Iterates over a copy, because a handler may call setGroup() and change members_ during
        // the loop.
        auto members = group_->members_;
        for (Toggle* t : members)
            if (t != this && t->on_ && !t->destroyed()) {
                // With A on and B being turned on, B is marked on, A goes off and its handlers get
                // false, and only then do B's handlers get true.
                t->on_ = false;
                t->refreshGraphic();
                t->onValueChanged.invoke(false);
            }
    }
    onValueChanged.invoke(on);
}

void Toggle::click() {
    // In a group that must keep one on, pressing the toggle that is on does nothing, even if
    // another member is on too.
    if (group_ && on_ && !group_->allowSwitchOff) return;
    setIsOn(!on_);
}

void Slider::setValue(float v) {
    value_ = clamp01(v);
    refresh();
}

void Slider::load(const Fields& f) {
    value_ = clamp01(f.number("value", 0));
    fillPath_ = f.string("fill", "");
}

void Slider::awake() {
    if (!fillPath_.empty()) {
        Node* n = node().findPath(fillPath_);
        if (!n) throw AssetError("slider '" + node().name() + "': fill '" + fillPath_ + "' not found");
        fill_ = n;
    }
    refresh();
}

void Slider::refresh() {
    if (Node* f = fill_.get()) {
        auto& r = f->rect();
        // Only the right anchor moves, over the span from the left anchor to the parent's right
        // edge at 1. With anchorMin.x 0.2 and value 0.5 it becomes 0.2 + 0.8 * 0.5 = 0.6; value 0
        // brings both anchors together.
        r.anchorMax.x = r.anchorMin.x + (1 - r.anchorMin.x) * value_;
    }
}

void VerticalLayoutGroup::load(const Fields& f) {
    spacing = f.number("spacing", 0);
    paddingTop = f.number("paddingTop", 0);
    setEnabled(f.boolean("enabled", true));
}

void VerticalLayoutGroup::attached() { engine().addLayout(*this); }
void VerticalLayoutGroup::detached() { engine().removeLayout(*this); }

void VerticalLayoutGroup::arrange() {
    Node& self = node();
    const Vec2 size = self.rectSize();
    const Vec2 pivot = std::as_const(self).rect().pivot;
    // With pivot.y 0.5, height 200 and paddingTop 10, the first child's top edge is at 0.5 * 200 -
    // 10 = 90.
    float y = (1 - pivot.y) * size.y - paddingTop;  // top edge, in local units
    const float centerX = (0.5f - pivot.x) * size.x;
    for (Node* c : self.children()) {
        // Skipped children take up neither height nor spacing, so the ones below close the gap.
        if (!c->activeSelf() || c->destroyed() || !c->hasRect()) continue;
        const Vec2 cs = c->rectSize() * c->localScale();
        const Vec2 cp = std::as_const(*c).rect().pivot;
        // A local position places the child's pivot, so the offset from its centre and top edge is
        // added. For top edge 90, scaled height 40 and pivot.y 0.5, y is 70; with spacing 5 the
        // next top edge is 45.
        c->setLocalPosition({centerX + (cp.x - 0.5f) * cs.x, y - (1 - cp.y) * cs.y});
        y -= cs.y + spacing;
    }
}

}  // namespace engine
