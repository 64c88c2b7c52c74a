/*
 * Gives every tracked object a table slot and a generation, which together form its handle.
 * Destruction raises the slot's generation before the slot is reused, so old handles resolve to
 * null instead of to the newcomer.
 */
#include "platform/core/Handle.h"

#include <cassert>
#include <vector>

namespace zandor {
namespace {

struct Slot {
    Tracked* target = nullptr;
    std::uint32_t generation = 1;
};

// Main thread only, like every scene object.
struct HandleTable {
    std::vector<Slot> slots{Slot{}};   // slot 0 stays empty
    std::vector<std::uint32_t> free;

    HandleId acquire(Tracked* target) {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[index].target = target;
        return {index, slots[index].generation};
    }

    void release(HandleId id) {
        Slot& slot = slots[id.index];
        assert(slot.generation == id.generation);
        slot.target = nullptr;
        // If slot 5 was handed out as generation 1, its next owner gets generation 2 and handles
        // with 1 fail the comparison.
        ++slot.generation;
        free.push_back(id.index);
    }
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

}  // namespace

Tracked::Tracked() : m_handle(table().acquire(this)) {}

// Runs after the derived destructors, so the handle still resolves while they execute.
Tracked::~Tracked() { table().release(m_handle); }

Tracked* resolveHandle(HandleId id) {
    const HandleTable& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.target : nullptr;
}

std::size_t trackedCount() {
    const HandleTable& t = table();
    // Leaves out the reserved slot 0 and the slots waiting for reuse.
    return t.slots.size() - 1 - t.free.size();
}

}  // namespace zandor
