#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "gameplay/data.h"
#include "gameplay/queue_control.h"

namespace quorl {

/// A power-up floating across the field; touching it asks for a rewarded ad.
class PropBase : public engine::Component {
public:
    /// The kind belongs to the type, so a prop is filed under it from the moment it exists.
    explicit PropBase(PropEnum kind) : Component(FixedUpdate), propEnum(kind) {}
    const PropEnum propEnum;
    engine::Vec2 destination;

    /// Launches the prop between the pair's points (the first left of the second).
    void Init(const Tuple& tuple);
    /// What touching it does; the base only recycles it.
    virtual void Effect();
    void Recycle();
    void fixedUpdate(float dt) override;

    bool Flying() const { return IsPlay; }
    engine::Vec2 Velocity() const { return V3Dic; }

private:
    engine::Vec2 V3Dic;
    bool IsPlay = false;
    engine::Node* rectTransform = nullptr;
};

class PropMaxGrade : public PropBase {
public:
    PropMaxGrade() : PropBase(PropEnum::MaxGrade) {}
    void Effect() override;
};
class PropUPEX : public PropBase {
public:
    PropUPEX() : PropBase(PropEnum::UPEX) {}
    void Effect() override;
};
class PropBomb : public PropBase {
public:
    PropBomb() : PropBase(PropEnum::Bomb) {}
    void Effect() override;
};
class PropDoubleEX : public PropBase {
public:
    PropDoubleEX() : PropBase(PropEnum::DoubleEX) {}
    void Effect() override;
};

}  // namespace quorl
