/*
 * Keeps idle creatures and props in lists and hands them out again, building a new one from its
 * template when the list for that kind is empty. A Get call counts the object as out and takes the
 * front of the list, and Recycle appends it at the back and lowers the count. Creature lists
 * depend on the scene manager's current route, which both calls read afresh.
 */
#include "gameplay/object_pool.h"

#include <algorithm>

#include "engine/engine.h"
#include "gameplay/ai_script.h"
#include "gameplay/props.h"
#include "gameplay/scene_manager.h"

namespace quorl {

// Needs the scene manager's two parent nodes to be set already. Clearing the lists forgets the
// pooled objects without destroying their nodes.
void ObjectPool::Init() {
    ObjBase = SceneManager::Instance().ObjTransform;
    PropBase = SceneManager::Instance().PropsTransform;
    AIKeyValue.clear();
    PropKeyValue.clear();
    aiDrawn_.clear();
    propDrawn_.clear();
    created_ = createdNodes_ = 0;
}

namespace {
size_t subtreeSize(const engine::Node& n) {
    size_t count = 1;
    for (const auto* c : n.children()) count += subtreeSize(*c);
    return count;
}
}  // namespace

void ObjectPool::TakenOut(Drawn& d) { d.most = std::max(d.most, ++d.out); }

// The count is unsigned, so going below zero would wrap to a huge number and spoil the peak.
void ObjectPool::HandedBack(Drawn& d) {
    if (d.out > 0) --d.out;
}

void ObjectPool::Made(const engine::Node& n) {
    ++created_;
    createdNodes_ += subtreeSize(n);
}

// Adds the peak of each kind, even when the peaks fell at different times: 5 of grade 1 and later
// 3 of grade 2 give 8.
size_t ObjectPool::HighWater() const {
    size_t n = 0;
    for (auto& [kind, d] : aiDrawn_) n += d.most;
    for (auto& [kind, d] : propDrawn_) n += d.most;
    return n;
}

// The count rises before the list is looked at, so a newly built creature is included. A reused
// one is returned without a new Init call.
AIScript* ObjectPool::GetAI(int grade) {
    const Level route = SceneManager::Instance().nowLevel;
    TakenOut(aiDrawn_[{route, grade}]);
    auto& list = AIKeyValue[route][grade];
    if (list.empty()) return LoadAI(grade);
    AIScript* ai = list.front();
    list.erase(list.begin());
    return ai;
}

AIScript* ObjectPool::LoadAI(int grade) {
    engine::Node& n = eng().resources().instantiate("Prefabs/Player/AI", ObjBase.get());
    auto* ai = n.get<AIScript>();
    if (!ai) throw engine::AssetError("Prefabs/Player/AI: the root has no AIScript");
    ai->Init(SceneManager::Instance().GetObjData(grade));
    Made(n);
    return ai;
}

void ObjectPool::Recycle(AIScript* aIScript) {
    const Level route = SceneManager::Instance().nowLevel;
    auto& list = AIKeyValue[route][aIScript->Grade()];
    // A second hand-in is ignored; otherwise the same creature could be given out twice and the
    // count lowered twice.
    if (std::find(list.begin(), list.end(), aIScript) != list.end()) return;
    list.push_back(aIScript);
    HandedBack(aiDrawn_[{route, aIScript->Grade()}]);
}

// The type is qualified because the member PropBase, a node, hides the class name here.
quorl::PropBase* ObjectPool::GetProp(PropEnum prop) {
    TakenOut(propDrawn_[prop]);
    auto& list = PropKeyValue[prop];
    if (list.empty()) return LoadProp(prop);
    quorl::PropBase* p = list.front();
    list.erase(list.begin());
    return p;
}

quorl::PropBase* ObjectPool::LoadProp(PropEnum propEnum) {
    const std::string path = std::string("Prefabs/PropItem/") + propName(propEnum);
    engine::Node& n = eng().resources().instantiate(path, PropBase.get());
    auto* p = n.get<quorl::PropBase>();
    if (!p) throw engine::AssetError(path + ": the root has no prop component");
    // A new prop stays inactive until PropBase::Init places it and switches it on.
    n.setActive(false);
    Made(n);
    return p;
}

void ObjectPool::Recycle(quorl::PropBase* propBase) {
    auto& list = PropKeyValue[propBase->propEnum];
    if (std::find(list.begin(), list.end(), propBase) != list.end()) return;
    list.push_back(propBase);
    HandedBack(propDrawn_[propBase->propEnum]);
}

size_t ObjectPool::IdleCreatures() const {
    size_t n = 0;
    for (auto& [route, grades] : AIKeyValue)
        for (auto& [g, list] : grades) n += list.size();
    return n;
}

size_t ObjectPool::IdleProps() const {
    size_t n = 0;
    for (auto& [kind, list] : PropKeyValue) n += list.size();
    return n;
}

}  // namespace quorl
