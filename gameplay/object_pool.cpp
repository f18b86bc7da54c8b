#include "gameplay/object_pool.h"

#include <algorithm>

#include "engine/engine.h"
#include "gameplay/ai_script.h"
#include "gameplay/props.h"
#include "gameplay/scene_manager.h"

namespace quorl {

void ObjectPool::Init() {
    ObjBase = SceneManager::Instance().ObjTransform;
    PropBase = SceneManager::Instance().PropsTransform;
    AIKeyValue.clear();
    PropKeyValue.clear();
}

AIScript* ObjectPool::GetAI(int grade) {
    auto& list = AIKeyValue[SceneManager::Instance().nowLevel][grade];
    if (list.empty()) return LoadAI(grade);
    AIScript* ai = list.front();
    list.erase(list.begin());
    return ai;
}

AIScript* ObjectPool::LoadAI(int grade) {
    engine::Node& n = eng().resources().instantiate("Prefabs/Player/AI", ObjBase);
    auto* ai = n.get<AIScript>();
    if (!ai) throw engine::AssetError("Prefabs/Player/AI: the root has no AIScript");
    ai->Init(SceneManager::Instance().GetObjData(grade));
    return ai;
}

void ObjectPool::Recycle(AIScript* aIScript) {
    auto& list = AIKeyValue[SceneManager::Instance().nowLevel][aIScript->Grade()];
    if (std::find(list.begin(), list.end(), aIScript) == list.end()) list.push_back(aIScript);
}

quorl::PropBase* ObjectPool::GetProp(PropEnum prop) {
    auto& list = PropKeyValue[prop];
    if (list.empty()) return LoadProp(prop);
    quorl::PropBase* p = list.front();
    list.erase(list.begin());
    return p;
}

quorl::PropBase* ObjectPool::LoadProp(PropEnum propEnum) {
    const std::string path = std::string("Prefabs/PropItem/") + propName(propEnum);
    engine::Node& n = eng().resources().instantiate(path, PropBase);
    auto* p = n.get<quorl::PropBase>();
    if (!p) throw engine::AssetError(path + ": the root has no prop component");
    n.setActive(false);
    return p;
}

void ObjectPool::Recycle(quorl::PropBase* propBase) {
    auto& list = PropKeyValue[propBase->propEnum];
    if (std::find(list.begin(), list.end(), propBase) == list.end()) list.push_back(propBase);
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
