#pragma once
// Every engine object (game objects and components) has a slot in one process-wide table, so a
// handle resolves without knowing which scene its target is in; references that outlive a call are
// generation-checked handles, so a destroyed target reads as null.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/SlotTable.h"

namespace platform {

using ObjectHandle = SlotId;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectHandle handle() const { return m_Handle; }

    // The live object in a slot, or null when it has been destroyed since. Inline: every handle
    // read goes through here.
    static Object* Resolve(ObjectHandle handle);
    // How many objects are alive (tests and leak checks).
    static std::size_t LiveCount();

private:
    ObjectHandle m_Handle;
};

namespace object_detail {
// The process-wide table; null until the first object is made. A plain pointer, so it is valid
// from before any static constructor runs.
extern SlotTable<Object*>* g_Table;
}  // namespace object_detail

inline Object* Object::Resolve(ObjectHandle handle) {
    const SlotTable<Object*>* table = object_detail::g_Table;
    Object* const* object = table ? table->Get(handle) : nullptr;
    return object ? *object : nullptr;
}

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Handle(target ? static_cast<const Object*>(target)->handle() : ObjectHandle{}) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(Object::Resolve(m_Handle)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { m_Handle = {}; }
    ObjectHandle handle() const { return m_Handle; }

private:
    ObjectHandle m_Handle;
};

}  // namespace platform
