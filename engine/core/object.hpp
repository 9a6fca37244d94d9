#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/assert.hpp"

namespace engine {

class Object;

// Shared between an object and every reference to it; cleared when the object dies so that
// references never dangle.
struct LifeToken {
    Object* object = nullptr;
};

// Base of everything that lives in a world: scene objects and their components.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the process's lifetime; never reused.
    std::uint64_t InstanceId() const { return instanceId_; }

    // The name of the object (a component answers with its scene object's name).
    virtual const std::string& Name() const = 0;

    // The token that references to this object hold.
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

private:
    std::uint64_t instanceId_;
    std::shared_ptr<LifeToken> token_;
};

// A checked weak reference to an object: reads as null once the object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : token_(object ? object->Token() : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : token_(other.token_) {}

    // The object, or null when it was never set or has been destroyed.
    T* Get() const { return token_ && token_->object ? static_cast<T*>(token_->object) : nullptr; }
    // The object, which must be there: dereferencing an empty Ref or one whose object has gone is
    // a caller's error (test with operator bool or use Get()).
    T* operator->() const {
        T* object = Get();
        ZC_ASSERT(object, "dereferenced a Ref whose object is gone or was never set");
        return object;
    }
    T& operator*() const {
        T* object = Get();
        ZC_ASSERT(object, "dereferenced a Ref whose object is gone or was never set");
        return *object;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { token_.reset(); }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
