#pragma once
#include <map>
#include <utility>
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
    engine::Ref<engine::Node> ObjBase;
    engine::Ref<engine::Node> PropBase;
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
    /// Creatures and props made so far (the pool only grows).
    size_t Created() const { return created_; }
    /// The nodes those objects were built with.
    size_t CreatedNodes() const { return createdNodes_; }
    /// For each kind (route and grade, or prop kind), the most of it out of the pool at once,
    /// summed: the pool never needs more objects than this.
    size_t HighWater() const;

private:
    friend class Mirrowen::Single<ObjectPool>;
    ObjectPool() = default;

    // How many of one kind are out of the pool now, and the most ever out at once.
    struct Drawn {
        size_t out = 0, most = 0;
    };
    void TakenOut(Drawn& d);
    void HandedBack(Drawn& d);
    void Made(const engine::Node& n);

    std::map<std::pair<Level, int>, Drawn> aiDrawn_;
    std::map<PropEnum, Drawn> propDrawn_;
    size_t created_ = 0, createdNodes_ = 0;
};

}  // namespace quorl
