/*
 * Builds UI nodes and puts image and text widgets on them, handing back references so a caller can
 * go on adjusting what the scene and node hold.
 */
#include "ads/sdk/sdk_ui.h"

#include "engine/engine.h"

namespace adsdk::ui {

engine::Node& rectNode(engine::Scene& scene, const std::string& name, engine::Node* parent,
                       engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                       engine::Vec2 sizeDelta, engine::Vec2 pos) {
    engine::Node& n = scene.create(name, parent);
    engine::RectLayout r;
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    // A root has no parent to measure against, so it takes the canvas size as it is at this call
    // and the caller's sizeDelta is ignored.
    r.sizeDelta = parent ? sizeDelta : scene.engine().platform().canvasSize();
    r.anchoredPosition = pos;
    n.setRect(r);
    return n;
}

engine::Node& fill(engine::Scene& scene, const std::string& name, engine::Node& parent) {
    // Anchors at opposite corners with a zero sizeDelta make the rectangle match its parent's.
    return rectNode(scene, name, &parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

engine::Image& image(engine::Node& n, engine::Color c, bool raycast) {
    auto& img = n.add<engine::Image>();
    img.setColor(c);
    img.setRaycastTarget(raycast);
    return img;
}

engine::Text& text(engine::Node& n, const std::string& s, int size, engine::Color c, bool bold,
                   engine::TextAlign align) {
    auto& t = n.add<engine::Text>();
    t.setText(s);
    t.setFontSize(size);
    t.setColor(c);
    t.setBold(bold);
    t.setAlign(align);
    return t;
}

}  // namespace adsdk::ui
