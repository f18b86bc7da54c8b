#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/scene/node.h"
#include "shell/game_context.h"

namespace QuorlEngine {

/// A manager that lives on a scene object of its own: the first Instance() creates a persistent
/// node "Singleton" + T::TypeName and adds T to it; a destroyed one is made anew on the next read.
/// T declares `static constexpr const char* TypeName`.
template <class T>
class SingleMono : public engine::Component {
public:
    static T& Instance() {
        if (!instance.get()) {
            instance = &quorl::createPersistentNode(std::string("Singleton") + T::TypeName).template add<T>();
            if (!registered) {
                registered = true;
                quorl::onSingletonReset([] {
                    instance = engine::Ref<T>();
                    registered = false;
                });
            }
        }
        return *instance.get();
    }
    static bool Exists() { return instance.get() != nullptr; }

protected:
    explicit SingleMono(uint32_t hooks = None) : engine::Component(hooks) {}

private:
    static inline engine::Ref<T> instance;
    static inline bool registered = false;
};

}  // namespace QuorlEngine

namespace Mirrowen {

/// A plain manager object made on the first Instance() through its parameterless constructor
/// (which may be private: T befriends Single<T>). Safe to call from any thread: a worker's first
/// Instance() racing the main thread's makes one object, and reading one already made takes no lock.
template <class T>
class Single {
public:
    static T& Instance() {
        if (T* t = instance.load(std::memory_order_acquire)) return *t;
        std::lock_guard lock(creating);
        if (T* t = instance.load(std::memory_order_relaxed)) return *t;
        T* made = new T();
        instance.store(made, std::memory_order_release);
        quorl::onSingletonReset([] { delete instance.exchange(nullptr, std::memory_order_acq_rel); });
        return *made;
    }
    static bool Exists() { return instance.load(std::memory_order_acquire) != nullptr; }

private:
    static inline std::atomic<T*> instance{nullptr};
    static inline std::recursive_mutex creating;  // a constructor may read its own Instance()
};

}  // namespace Mirrowen
