#pragma once
#include <cstdint>

namespace engine {

class Scene;

/// A slot in the scene's object table and the generation of the object that holds it. The
/// generation changes when the object is freed, so an id of a destroyed object resolves to nothing.
struct ObjectId {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

/// Common base of nodes and components: an identity in the scene's table and a destroy mark.
class Object {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    /// True from destroy() until the end of the frame, when the object is freed.
    bool destroyed() const { return destroyed_; }
    /// The scene whose table holds this object.
    Scene* ownerScene() const { return scene_; }

protected:
    Object() = default;
    Scene* scene_ = nullptr;

private:
    friend class Scene;
    ObjectId id_;
    bool destroyed_ = false;
};

/// A reference that can tell when its target was destroyed: get() returns nullptr from the moment
/// the target is marked destroyed. Cheap to copy and to resolve; holds no ownership.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target);  // defined in scene.h
    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return ptr_ == o.ptr_ && id_ == o.id_; }
    void reset() { *this = Ref(); }

private:
    Scene* scene_ = nullptr;
    T* ptr_ = nullptr;
    ObjectId id_;
};

}  // namespace engine
