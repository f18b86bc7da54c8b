#pragma once
// Small builders for the SDK's own screens (the full-screen ad, the banner, the debugger), which
// are made in code: the SDK ships no templates of the game's.

#include <string>

#include "engine/scene/node.h"
#include "engine/ui/widgets.h"

namespace adsdk::ui {

/// A UI node under `parent` (nullptr: a scene root covering the canvas).
engine::Node& rectNode(engine::Scene& scene, const std::string& name, engine::Node* parent,
                       engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                       engine::Vec2 sizeDelta, engine::Vec2 pos);
/// A node that fills its parent.
engine::Node& fill(engine::Scene& scene, const std::string& name, engine::Node& parent);
engine::Image& image(engine::Node& n, engine::Color c, bool raycast = false);
engine::Text& text(engine::Node& n, const std::string& s, int size, engine::Color c, bool bold = true,
                   engine::TextAlign align = engine::TextAlign::Center);
constexpr engine::Color rgb(int r, int g, int b, float a = 1) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

}  // namespace adsdk::ui
