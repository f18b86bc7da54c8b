#pragma once
#include <vector>

#include "engine/physics/physics.h"
#include "engine/ui/widgets.h"

namespace quorl {

/// Finds a creature model's named parts and, on the player's model, turns trigger contacts into
/// meals, injuries and prop pickups.
class ObjColl : public engine::Component {
public:
    engine::Node* SkinnedMeshRenderer = nullptr;
    engine::Node* TrmCanvas = nullptr;
    engine::Text* LvText = nullptr;
    std::vector<engine::Image*> HPimages;
    engine::Node* TrmHP = nullptr;

    /// Finds the parts, hides the double-EX aura and plays the arrival burst once.
    void Init();
    void onTriggerEnter(engine::Collider& other) override;
    void PlayMaxFX();
    void PlayDouEX();
    void StopDouEX();
};

}  // namespace quorl
