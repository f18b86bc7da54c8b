#pragma once
#include <map>
#include <string>

#include "engine/core/math.h"
#include "shell/singleton.h"
#include "ui/screen.h"
#include "ui/ui_base.h"

namespace quorl {

/// The containers under the main canvas; the value is the child index.
enum class UILayer : int { Down = 0, Scene = 1, Middle = 2, MiddleTop = 3, Top = 4, PosUp = 5, PosDown = 6 };

/// The screen manager: builds the UI root once, loads every screen by name on first use and keeps
/// it, and opens and closes screens with the whole canvas's input off meanwhile.
class GlobalCanvas : public QuorlEngine::SingleMono<GlobalCanvas> {
public:
    static constexpr const char* TypeName = "GlobalCanvas";

    std::map<std::string, engine::Ref<UIBase>> UIGameObjects;
    engine::Ref<engine::Node> MainCanvas;
    engine::CanvasGroup* MaskCanvasGroup = nullptr;
    engine::Ref<engine::Node> UICamera;

    void Init();
    /// The screen `uiName` as T (loading it on first use under `uILayer`), or nullptr.
    template <class T>
    T* FindUI(const std::string& uiName, UILayer uILayer = UILayer::Middle) {
        return dynamic_cast<T*>(FindBase(uiName, uILayer));
    }
    void OpenUI(const std::string& uiName, UILayer uILayer = UILayer::Middle);
    void CloceUI(const std::string& uiName);
    engine::Node* GetUILayer(UILayer uILayer) const;
    /// For a run started directly: every loaded screen puts itself away (Screen::PutAway) and its
    /// routines and delayed calls stop, then every open one is hidden without its Close.
    void PutAwayScreens();
    /// Every loaded screen's state (Screen::ReportState), in the order of their names.
    StateValue::Fields ScreenStates() const;
    /// A screen pixel to a world position on the canvas plane.
    void UIToScreen(engine::Vec2 v2, engine::Vec2& v3) const;
    /// A world position to a position in the main canvas's rectangle.
    engine::Vec2 CalWorldPositionToLocalRect(engine::Vec2 worldPosition) const;

private:
    UIBase* FindBase(const std::string& uiName, UILayer uILayer);
    engine::CanvasGroup* canvasGroup = nullptr;
};

}  // namespace quorl
