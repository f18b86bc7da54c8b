/*
 * Builds the UI root from one prefab and serves as the registry through which screens are loaded,
 * opened, closed and reset. Lookups go through FindBase, which instantiates a screen's prefab on
 * the first request and answers from UIGameObjects afterwards. Init has to run first, because the
 * other methods use MainCanvas and canvasGroup without checking them. OpenUI and CloceUI drive a
 * screen through its own Open and Close, while PutAwayScreens hides the open ones directly.
 */
#include "ui/global_canvas.h"

#include <vector>

#include "engine/engine.h"

namespace quorl {

void GlobalCanvas::Init() {
    engine::Node& root = eng().resources().instantiate("Prefabs/UI/GlobalCanvasGroup", nullptr);
    root.setName("GlobalCanvasGroup");
    MainCanvas = root.find("GlobalCanvas");
    // GetUILayer uses the UILayer values 0 to 6 as child indices, so fewer than seven children
    // would leave PosDown without a node.
    if (!MainCanvas || MainCanvas->childCount() < 7)
        throw engine::AssetError(
            "Prefabs/UI/GlobalCanvasGroup: needs a child \"GlobalCanvas\" with seven layers");
    // The canvas is as tall as the platform's screen makes it; the layers stretch with it.
    MainCanvas->setRectSize(eng().platform().canvasSize());
    engine::Node* mask = MainCanvas->find("UIMask");
    MaskCanvasGroup = mask ? mask->get<engine::CanvasGroup>() : nullptr;
    canvasGroup = MainCanvas->get<engine::CanvasGroup>();
    UICamera = root.find("UICamera");
    if (!MaskCanvasGroup || !canvasGroup || !UICamera)
        throw engine::AssetError(
            "Prefabs/UI/GlobalCanvasGroup: needs canvas groups on \"GlobalCanvas\" and \"UIMask\" and a "
            "\"UICamera\"");
}

engine::Node* GlobalCanvas::GetUILayer(UILayer uILayer) const { return MainCanvas->child(size_t(uILayer)); }

UIBase* GlobalCanvas::FindBase(const std::string& uiName, UILayer uILayer) {
    auto it = UIGameObjects.find(uiName);
    // The layer counts only on the first load: a screen already in the map is returned where it
    // is, even if another layer is asked for.
    if (it == UIGameObjects.end()) {
        const std::string path = "Prefabs/UI/" + uiName;
        if (!eng().resources().hasTemplate(path)) {
            eng().log().error("未找到该UI界面：" + uiName);
            return nullptr;
        }
        engine::Node& n = eng().resources().instantiate(path, GetUILayer(uILayer));
        // Switched off before Init runs, so a screen that is loaded only to be looked up does not
        // appear.
        n.setActive(false);
        n.setName(uiName);
        UIBase* screen = n.get<UIBase>();
        if (!screen) throw engine::AssetError(path + ": the root has no screen component");
        screen->Init();
        // The entry is added after Init returns. A screen's Init must therefore not look itself up
        // by name, as that would load a second copy.
        it = UIGameObjects.emplace(uiName, engine::Ref<UIBase>(screen)).first;
    }
    return it->second.get();
}

void GlobalCanvas::OpenUI(const std::string& uiName, UILayer uILayer) {
    canvasGroup->setInputEnabled(false);
    UIBase* screen = FindUI<UIBase>(uiName, uILayer);
    if (!screen) {
        // The early return has to give the input back too, or the canvas would stay deaf after a
        // failed load.
        canvasGroup->setInputEnabled(true);
        return;
    }
    screen->ChangeUIData();
    screen->node().setAsLastSibling();
    screen->Open();
    canvasGroup->setInputEnabled(true);
}

void GlobalCanvas::CloceUI(const std::string& uiName) {
    canvasGroup->setInputEnabled(false);
    // A screen not loaded yet is loaded here under Middle and then closed.
    UIBase* screen = FindUI<UIBase>(uiName, UILayer::Middle);
    if (!screen) {
        canvasGroup->setInputEnabled(true);
        return;
    }
    screen->Close();
    canvasGroup->setInputEnabled(true);
}

void GlobalCanvas::PutAwayScreens() {
    // Putting one away may load another (the boot sets up the menu): the list is taken first.
    std::vector<UIBase*> screens;
    for (auto& [name, ref] : UIGameObjects)
        if (ref) screens.push_back(ref.get());
    for (UIBase* screen : screens) {
        if (auto* self = dynamic_cast<Screen*>(screen)) self->PutAway();
        eng().routines().stopAll(*screen);
    }
    // This pass walks the map again instead of the list above, so a screen that was loaded and
    // shown by another's PutAway is hidden as well.
    for (auto& [name, ref] : UIGameObjects) {
        UIBase* screen = ref.get();
        if (!screen || !screen->node().activeSelf()) continue;
        screen->SetTriggerVisible(false);
        screen->node().setActive(false);
    }
}

StateValue::Fields GlobalCanvas::ScreenStates() const {
    StateValue::Fields state;
    for (const auto& [name, ref] : UIGameObjects)
        if (const auto* self = dynamic_cast<const Screen*>(ref.get())) self->ReportState(state);
    return state;
}

void GlobalCanvas::UIToScreen(engine::Vec2 v2, engine::Vec2& v3) const {
    v3 = eng().platform().screenToWorld(v2);
}

engine::Vec2 GlobalCanvas::CalWorldPositionToLocalRect(engine::Vec2 worldPosition) const {
    // One camera sees the whole canvas here, so a world point maps to the canvas rectangle directly.
    const engine::Vec2 screen = eng().platform().worldToScreen(worldPosition);
    // The way through screen pixels leads back to the world point, and the canvas position is then
    // taken off: a point at (3, 5) with the canvas at (1, 1) gives (2, 4).
    const engine::Vec2 world = eng().platform().screenToWorld(screen);
    return world - MainCanvas->worldPosition();
}

}  // namespace quorl
