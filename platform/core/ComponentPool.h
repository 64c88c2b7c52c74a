#pragma once

#include <cstddef>

namespace zandor {

// Fixed-size slots carved from chunks of kChunkBytes, each chunk aligned to its size so that a
// slot finds its pool from its address alone. Components come from here (see Component's
// operator new): one pool per component type, so that the components a frame walks in a row lie
// side by side instead of wherever the general heap put them, and a scene of 100,000 objects costs
// a stepping component a cache line rather than a cache and TLB miss.
//
// A freed slot goes on its pool's free list and is reused by the next allocation of the pool;
// chunks are kept for the pool's life. Every pool shares one lock, so components may be made and
// freed on any thread (today only the main thread does it).
class ComponentPool {
public:
    static constexpr std::size_t kChunkBytes = 64 * 1024;
    static constexpr std::size_t kAlignment = 16;
    static constexpr std::size_t kLargestSlot = 4096;   // larger objects use the general heap

    // objectSize in bytes [limit: 1 .. kLargestSlot]
    explicit ComponentPool(std::size_t objectSize);
    ~ComponentPool();   // frees the chunks; nothing may be left in them
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    void* allocate();
    // Returns a slot from any pool to the pool it came from.
    static void release(void* slot) noexcept;

    std::size_t slotBytes() const { return m_slotBytes; }
    std::size_t chunkCount() const { return m_chunkCount; }
    // The chunks of every pool together.
    static std::size_t totalChunkCount();

    // The pool of one type's objects, made on first use and never destroyed (objects may outlive
    // static destruction order).
    template <class T>
    static ComponentPool& of() {
        static_assert(sizeof(T) <= kLargestSlot && alignof(T) <= kAlignment, "use make<T>()");
        static ComponentPool& pool = *new ComponentPool(sizeof(T));
        return pool;
    }
    // The shared pool of a size class, for objects made by a plain new expression.
    static ComponentPool& ofSize(std::size_t objectSize);

    // A new T from the pool of its type, where it fits a slot (T's class provides the placement
    // operator new that takes a pool, as Component does).
    template <class T>
    static T* make() {
        if constexpr (sizeof(T) <= kLargestSlot && alignof(T) <= kAlignment) return new (of<T>()) T();
        else return new T();
    }

private:
    struct Chunk;
    struct FreeSlot {
        FreeSlot* next;
    };

    void* allocateLocked();
    void releaseLocked(void* slot) noexcept;

    std::size_t m_slotBytes;
    FreeSlot* m_free = nullptr;
    Chunk* m_chunks = nullptr;        // newest first; the newest is carved from m_carve on
    char* m_carve = nullptr;
    char* m_carveEnd = nullptr;
    std::size_t m_chunkCount = 0;
};

}  // namespace zandor
