#pragma once
#include <memory>

#include "engine/physics/physics.h"
#include "engine/ui/widgets.h"
#include "gameplay/obj_base.h"
#include "gameplay/queue_control.h"

namespace quorl {

/// An AI creature: built once by the pool with its model, then placed on lanes again and again.
class AIScript : public ObjBase {
public:
    AIScript() : ObjBase(FixedUpdate) {}
    bool IsPlay = false;
    engine::Text* LvText = nullptr;  // its "LV." label, on its own node once the model is built

    void Init(const ObjData& Data) override;
    /// Starts crossing `queue` from its left end (ToL) or its right end.
    void Show(const Tuple& tuple, bool ToL, std::shared_ptr<QueueControl> queue);
    void fixedUpdate(float dt) override;
    void Recycle();
    /// Leaves the burst where the creature was and recycles it.
    void Injured();
    /// The same, with the device's vibration first (the player ate it).
    void VibrateInjured();

    engine::Vec2 End() const { return V3_End; }
    engine::Vec2 Velocity() const { return V3_Move; }
    const std::shared_ptr<QueueControl>& Lane() const { return queueControl; }

protected:
    engine::Ref<engine::Armature> FireDragon;

private:
    engine::Rigidbody* MainRigidbody = nullptr;
    engine::Node* rectTransform = nullptr;
    std::shared_ptr<QueueControl> queueControl;
    engine::Vec2 V3_End;
    engine::Vec2 V3_Move;
};

}  // namespace quorl
