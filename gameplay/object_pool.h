#pragma once
#include <map>
#include <vector>

#include "gameplay/data.h"
#include "shell/singleton.h"

namespace engine {
class Node;
}

namespace quorl {

class AIScript;
class PropBase;

/// Creatures (by route and grade) and props (by kind) wait here between uses; the one that has
/// waited longest is reused first, and nothing is ever destroyed.
class ObjectPool : public Mirrowen::Single<ObjectPool> {
public:
    engine::Node* ObjBase = nullptr;
    engine::Node* PropBase = nullptr;
    std::map<Level, std::map<int, std::vector<AIScript*>>> AIKeyValue;
    std::map<PropEnum, std::vector<quorl::PropBase*>> PropKeyValue;

    void Init();
    AIScript* GetAI(int grade);
    AIScript* LoadAI(int grade);
    void Recycle(AIScript* aIScript);
    quorl::PropBase* GetProp(PropEnum prop);
    quorl::PropBase* LoadProp(PropEnum propEnum);
    void Recycle(quorl::PropBase* propBase);

    size_t IdleCreatures() const;
    size_t IdleProps() const;

private:
    friend class Mirrowen::Single<ObjectPool>;
    ObjectPool() = default;
};

}  // namespace quorl
