#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/node.h"
#include "engine/ui/signal.h"

namespace engine {

struct Picture;

/// Marks the root of a UI tree drawn on the reference canvas.
class Canvas : public Component {};

/// Marks the camera node that renders a canvas.
class Camera : public Component {};

/// Clips its descendants to this node's rectangle: nothing of them is drawn outside it (nested
/// masks intersect), and the pointer reaches them only inside it. The node's own graphic is not
/// clipped.
class RectMask : public Component {};

/// Opacity and the pointer-input switch for a whole subtree. With input off, nothing in the
/// subtree is hit by the pointer: presses pass through to what lies beneath.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = clamp01(a); }
    bool inputEnabled() const { return input_; }
    void setInputEnabled(bool on) { input_ = on; }
    void load(const Fields& f) override;

private:
    float alpha_ = 1;
    bool input_ = true;
};

/// Something drawn in a node's rectangle, with a colour and whether it catches the pointer.
class Graphic : public Component {
public:
    /// The colour; a deferred one is first settled by the scene's due looks passes.
    const Color& color() const {
        if (colorDeferred_) settleColor();
        return color_;
    }
    void setColor(const Color& c) { color_ = c; }
    /// Marks the colour as one a looks pass decides (Scene::looksDue), so reading it runs that
    /// pass first when it is due.
    void setColorDeferred(bool on) { colorDeferred_ = on; }
    bool raycastTarget() const { return raycast_; }
    void setRaycastTarget(bool r) { raycast_ = r; }
    void load(const Fields& f) override;

protected:
    Color color_{};
    bool raycast_ = true;

private:
    void settleColor() const;
    bool colorDeferred_ = false;
};

enum class FillMethod { None, Horizontal, Radial };

/// A picture (or a flat colour without one), optionally filled partway: horizontally from the left
/// or radially clockwise from the top; optionally nine-sliced with a border in picture pixels.
class Image : public Graphic {
public:
    const std::shared_ptr<const Picture>& picture() const { return picture_; }
    void setPicture(std::shared_ptr<const Picture> p) { picture_ = std::move(p); }
    float fillAmount() const { return fill_; }
    void setFillAmount(float f) { fill_ = clamp01(f); }
    FillMethod fillMethod() const { return method_; }
    void setFillMethod(FillMethod m) { method_ = m; }
    int sliceBorder() const { return slice_; }
    void setSliceBorder(int px) { slice_ = px; }
    void load(const Fields& f) override;

private:
    std::shared_ptr<const Picture> picture_;
    float fill_ = 1;
    FillMethod method_ = FillMethod::None;
    int slice_ = 0;
};

/// A texture drawn through a rectangle of texture coordinates; coordinates beyond 0..1 repeat it.
class RawImage : public Graphic {
public:
    struct UvRect {
        float x = 0, y = 0, w = 1, h = 1;
    };
    const std::shared_ptr<const Picture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<const Picture> p) { texture_ = std::move(p); }
    const UvRect& uvRect() const { return uv_; }
    void setUvRect(UvRect r) { uv_ = r; }
    void load(const Fields& f) override;

private:
    std::shared_ptr<const Picture> texture_;
    UvRect uv_;
};

enum class TextAlign { Left, Center, Right };

/// A text label (UTF-8). The renderer redraws its cached texture only when revision() changes.
class Text : public Graphic {
public:
    Text() { raycast_ = false; }
    const std::string& text() const { return text_; }
    void setText(std::string t);
    int fontSize() const { return size_; }
    void setFontSize(int s);
    const Color& outline() const { return outline_; }
    float outlineWidth() const { return outlineWidth_; }
    bool bold() const { return bold_; }
    TextAlign align() const { return align_; }
    void setOutline(const Color& c, float width) {
        outline_ = c;
        outlineWidth_ = width;
    }
    void setBold(bool b) { bold_ = b; }
    void setAlign(TextAlign a) { align_ = a; }
    uint64_t revision() const { return revision_; }
    void load(const Fields& f) override;

private:
    std::string text_;
    int size_ = 32;
    Color outline_{0, 0, 0, 1};
    float outlineWidth_ = 0;
    bool bold_ = true;
    TextAlign align_ = TextAlign::Center;
    uint64_t revision_ = 1;
};

/// Base of the widgets the pointer can press.
class Selectable : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    /// A press and a release on this widget.
    virtual void click() = 0;
    void load(const Fields& f) override;

protected:
    bool interactable_ = true;
};

class Button : public Selectable {
public:
    Signal<> onClick;
    /// A key ("Escape") that clicks the button while it is under the engine's modal root and
    /// reachable as a press would be: a dialog's own shortcut. Empty: none.
    std::string key;
    void click() override { onClick.invoke(); }
    void load(const Fields& f) override;
};

class Toggle;

/// Keeps at most one of its toggles on. Removing the group leaves its toggles ungrouped.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    void load(const Fields& f) override;

protected:
    void detached() override;

private:
    friend class Toggle;
    std::vector<Toggle*> members_;
};

/// An on/off switch. Setting its value from code runs the value-changed handlers at once; in a
/// group, turning one on turns the others off (each runs its own handlers).
class Toggle : public Selectable {
public:
    Signal<bool> onValueChanged;
    bool isOn() const { return on_; }
    void setIsOn(bool on);
    /// Changes the value without running the handlers.
    void setIsOnWithoutNotify(bool on);
    void setGroup(ToggleGroup* group);
    ToggleGroup* group() const { return group_; }
    /// The node shown while the toggle is on (optional).
    void setGraphic(Node* n) {
        graphic_ = n;
        refreshGraphic();
    }
    void click() override;
    void load(const Fields& f) override;
    void awake() override;

protected:
    void detached() override;

private:
    friend class ToggleGroup;
    void refreshGraphic();
    bool on_ = false;
    ToggleGroup* group_ = nullptr;
    Ref<Node> graphic_;
    std::string groupPath_, graphicPath_;
};

/// A value from 0 to 1 shown by stretching its fill node's rectangle from the left.
class Slider : public Component {
public:
    float value() const { return value_; }
    void setValue(float v);
    void setFill(Node* n) {
        fill_ = n;
        refresh();
    }
    void load(const Fields& f) override;
    void awake() override;

private:
    void refresh();
    float value_ = 0;
    Ref<Node> fill_;
    std::string fillPath_;
};

/// Stacks its active children from the top down in sibling order, while enabled.
class VerticalLayoutGroup : public Component {
public:
    float spacing = 0;
    float paddingTop = 0;
    void load(const Fields& f) override;
    /// Places the children now (the engine calls it once per frame for every enabled group).
    void arrange();

protected:
    void attached() override;
    void detached() override;
};

}  // namespace engine
