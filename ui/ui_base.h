#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/widgets.h"

namespace quorl {

/// Base of every screen: owns the screen's canvas group, whose input switch is on while the
/// screen is open and off while it is closed.
class UIBase : public engine::Component {
public:
    /// Takes the root's canvas group and switches its input off (once, when first loaded).
    virtual void Init();
    /// A hook run before every opening.
    virtual void ChangeUIData() {}
    virtual void Open();
    virtual void Close();
    /// Input off, run `ButEvent`, input on again.
    virtual void ClickEvent(const std::function<void()>& ButEvent);

    void SetTriggerVisible(bool SetVisible);
    /// Adds a click listener to `but` that runs `ButEvent` through ClickEventOnce or ClickEvent.
    void AddClickEvent(engine::Button& but, std::function<void()> ButEvent, bool IsOnce = false);
    /// Input off, then run `ButEvent`; the input stays off until the screen is opened again.
    void ClickEventOnce(const std::function<void()>& ButEvent);
    /// The picture at `path` + the language suffix, or nullptr.
    std::shared_ptr<const engine::Picture> SetLanguage(const std::string& path);

protected:
    explicit UIBase(uint32_t hooks = None) : Component(hooks) {}
    engine::CanvasGroup* canvasGroup = nullptr;
};

}  // namespace quorl
