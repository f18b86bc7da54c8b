#pragma once
#include "engine/scene/component.h"

namespace quorl {

/// A developer's aid: when the key "A" goes down, logs the world position of every child of the
/// first child of the scene object "Canvas" (the UI layers' markers, when laying out a field).
class TextDebug : public engine::Component {
public:
    TextDebug() : engine::Component(Update) {}
    void update(float) override;
};

}  // namespace quorl
