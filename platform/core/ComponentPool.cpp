/*
 * Hands out fixed-size slots and takes them back. An allocation reuses the most recently freed
 * slot, else carves the next one from the newest chunk, else gets a new chunk. A release finds the
 * owning pool through the head of the slot's chunk. The methods ending in Locked expect the caller
 * to hold the shared lock.
 */
#include "platform/core/ComponentPool.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace zandor {

namespace {

// Never destroyed, so slots can still be released during static destruction.
std::mutex& poolLock() {
    static std::mutex& lock = *new std::mutex;
    return lock;
}

std::size_t g_totalChunks = 0;   // under the pools' lock

constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

// The head of every chunk; the slots follow it.
struct ComponentPool::Chunk {
    ComponentPool* pool;
    Chunk* next;
};

// Has to cover Chunk's two pointers; rounding keeps the first slot aligned.
static constexpr std::size_t kChunkHead = roundUp(sizeof(void*) * 2, ComponentPool::kAlignment);

ComponentPool::ComponentPool(std::size_t objectSize)
    : m_slotBytes(roundUp(objectSize ? objectSize : 1, kAlignment)) {
    assert(m_slotBytes <= kLargestSlot);
}

ComponentPool::~ComponentPool() {
    std::lock_guard lock(poolLock());
    while (Chunk* chunk = m_chunks) {
        m_chunks = chunk->next;
        std::free(chunk);
        --g_totalChunks;
    }
}

void* ComponentPool::allocate() {
    std::lock_guard lock(poolLock());
    return allocateLocked();
}

void* ComponentPool::allocateLocked() {
    if (FreeSlot* slot = m_free) {
        m_free = slot->next;
        return slot;
    }
    // A tail too short for a slot stays unused: with 4,096-byte slots a chunk holds 15.
    if (m_carve + m_slotBytes > m_carveEnd) {
        void* memory = std::aligned_alloc(kChunkBytes, kChunkBytes);
        if (!memory) throw std::bad_alloc();
        auto* chunk = new (memory) Chunk{this, m_chunks};
        m_chunks = chunk;
        ++m_chunkCount;
        ++g_totalChunks;
        m_carve = static_cast<char*>(memory) + kChunkHead;
        m_carveEnd = static_cast<char*>(memory) + kChunkBytes;
    }
    void* slot = m_carve;
    m_carve += m_slotBytes;
    return slot;
}

void ComponentPool::release(void* slot) noexcept {
    if (!slot) return;
    auto address = reinterpret_cast<std::uintptr_t>(slot);
    // Clearing the low 16 bits gives the chunk's start: 0x2A350 becomes 0x20000.
    auto* chunk = reinterpret_cast<Chunk*>(address & ~(std::uintptr_t{kChunkBytes} - 1));
    std::lock_guard lock(poolLock());
    chunk->pool->releaseLocked(slot);
}

void ComponentPool::releaseLocked(void* slot) noexcept {
    // The link is written into the slot itself, so its object must already be destroyed.
    m_free = new (slot) FreeSlot{m_free};
}

std::size_t ComponentPool::totalChunkCount() {
    std::lock_guard lock(poolLock());
    return g_totalChunks;
}

ComponentPool& ComponentPool::ofSize(std::size_t objectSize) {
    static std::array<ComponentPool*, kLargestSlot / kAlignment> classes{};
    // A size of 40 rounds up to 48, giving index 2.
    std::size_t index = roundUp(objectSize ? objectSize : 1, kAlignment) / kAlignment - 1;
    assert(index < classes.size());
    std::lock_guard lock(poolLock());
    if (!classes[index]) classes[index] = new ComponentPool((index + 1) * kAlignment);
    return *classes[index];
}

}  // namespace zandor
