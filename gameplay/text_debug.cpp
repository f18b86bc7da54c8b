/*
 * Logs positions on a key press for someone laying out the field, and changes nothing in the
 * scene.
 */
#include "gameplay/text_debug.h"

#include <cstdio>

#include "engine/engine.h"

namespace quorl {

void TextDebug::update(float) {
    auto& e = engine();
    if (!e.input().keyPressedThisFrame("A")) return;
    engine::Node* canvas = e.scene().findAnywhere("Canvas");
    engine::Node* first = canvas ? canvas->child(0) : nullptr;
    // Also ends the call without a canvas, as first is then null.
    if (!first) return;
    for (engine::Node* n : first->children()) {
        const engine::Vec2 p = n->worldPosition();
        char buf[64];
        std::snprintf(buf, sizeof buf, " (%.2f, %.2f)", double(p.x), double(p.y));
        e.log().info(n->name() + buf);
    }
}

}  // namespace quorl
