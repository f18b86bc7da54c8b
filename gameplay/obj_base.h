#pragma once
#include "engine/scene/node.h"
#include "engine/ui/armature.h"
#include "gameplay/data.h"

namespace quorl {

class ObjColl;

/// What the player's and the AI creatures share: grade, EX, speed, grade record and model.
class ObjBase : public engine::Component {
public:
    bool IsUPGrade = false;
    int ex = 0;
    ObjData objData;

    int Grade() const { return grade; }
    int EX() const { return ex; }
    float Speed() const { return speed; }
    void SetSpeed(float s) { speed = s; }
    ObjColl* Coll() const { return objColl.get(); }
    engine::Node* Model() const { return modeTrm.get(); }

    virtual void Init(const ObjData& Data);
    /// Mirrors the body exactly when Y is not greater than 0 (facing left).
    virtual void PlayerRota(float Y);

protected:
    explicit ObjBase(uint32_t hooks) : Component(hooks) {}
    int grade = 0;
    float speed = 1;
    engine::Ref<engine::Node> modeTrm;
    engine::Ref<engine::Armature> _SkeletonGraphic;
    engine::Ref<ObjColl> objColl;
};

}  // namespace quorl
