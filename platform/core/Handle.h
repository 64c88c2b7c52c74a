#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zandor {

struct TypeDesc;

// A generation-checked name for something that can be destroyed while others still hold it.
// Index 0 is never used, so a default HandleId is empty.
struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(HandleId, HandleId) = default;
};

// Base of everything a Ref can point at (scene objects and components). Registers itself in the
// handle table on construction and retires its handle on destruction, so every Ref to it reads
// as empty from then on.
class Tracked {
public:
    Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked();

    HandleId handleId() const { return m_handle; }
    // The reflected type of the most derived object: what scenario scripts and scene files see.
    virtual const TypeDesc& reflectedType() const = 0;

private:
    HandleId m_handle;
};

// The live object behind a handle, or nullptr once it was destroyed.
Tracked* resolveHandle(HandleId id);
// How many objects and components hold a handle now: what a long run compares to find a leak.
std::size_t trackedCount();

// A checked reference to a scene object or component.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_id(target ? target->handleId() : HandleId{}) {}
    Ref(T& target) : m_id(target.handleId()) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : m_id(other.id()) {}

    T* get() const { return static_cast<T*>(resolveHandle(m_id)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    HandleId id() const { return m_id; }
    void reset() { m_id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

    // Builds a Ref from an id known to name a T (reflection uses it after checking the type).
    static Ref fromId(HandleId id) {
        Ref r;
        r.m_id = id;
        return r;
    }

private:
    HandleId m_id;
};

}  // namespace zandor
