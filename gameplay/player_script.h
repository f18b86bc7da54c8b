#pragma once
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/time/routine.h"
#include "gameplay/obj_base.h"

namespace quorl {

/// The player's creature: follows the finger inside its border, grows by eating, loses hit
/// points to bigger creatures, blinks while invincible, and carries the two timed boosts.
class PlayerScript : public ObjBase {
public:
    PlayerScript() : ObjBase(Update) {}
    bool IsPlay = false;

    void Init(const ObjData& Data) override;
    void SetSpeedAndBorder(engine::Vec2 max, engine::Vec2 min, float X, float Z);
    void Show();
    void update(float dt) override;
    void Operation();
    void PlayerMove(engine::Vec2 v3);
    /// Turns the body only for a horizontal movement of at least 2 pixels.
    void PlayerRota(float Y) override;
    /// Takes V hit points; false when the creature died.
    bool Injured(int V);
    void Kill(int _ex);
    void UpGrade(int G);
    void GetNewMode(int G);
    void SetHPUI();
    void Resurrection();
    void PlayerInvincible();
    engine::Routine OnInvincible();
    void PropUpgrade();
    void PropMaxgrade(bool upg);
    void PropDoubleEX(bool _is);

    int Hp() const { return HP; }
    bool IsInvincible() const { return Invincible; }
    int DoubleEx() const { return DoubleEXBase; }
    int ExUpperLimit() const { return exUpperLimit; }
    engine::Vec2 MaxBorderPoint() const { return MaxBorder; }
    engine::Vec2 MinBorderPoint() const { return MinBorder; }

private:
    int HP = 3;
    int exUpperLimit = 0;
    engine::Node* rectTransform = nullptr;
    engine::Rigidbody* MainRigidbody = nullptr;
    engine::Vec2 old;
    float speedY = 0, speedX = 0;
    engine::Vec2 MaxBorder, MinBorder;
    bool Invincible = false;
    int DoubleEXBase = 1;
};

}  // namespace quorl
