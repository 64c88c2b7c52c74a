/*
 * Tests the component allocator first on raw slots, then under several threads, and finally
 * through components living in a World. Release takes only the slot's address, so the tests also
 * check that a slot finds its way back to the right pool. The last two tests complement each
 * other: kSanitized decides whether the memory layout is checked or the detection of a use after
 * free, and the other one is skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "platform/core/ComponentPool.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature query sits in a nested #if because a preprocessor without __has_feature could not
// parse the call, even behind a defined() check in the same condition.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Integers allow remainders, and differences between separate allocations, which pointer
// subtraction does not define.
std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(ComponentPool, SlotsAreAlignedAdjacentAndReusedAcrossChunks) {
    ComponentPool pool(40);
    // A request for 40 bytes is rounded up to 48, so distances below are measured with slotBytes()
    // and not with the requested size.
    EXPECT_EQ(pool.slotBytes(), 48u);
    std::size_t perChunk = ComponentPool::kChunkBytes / pool.slotBytes();
    std::vector<void*> slots;
    // Two full chunks and five more slots force a third chunk, which is the count expected below.
    for (std::size_t i = 0; i < perChunk * 2 + 5; ++i) slots.push_back(pool.allocate());

    EXPECT_EQ(pool.chunkCount(), 3u);
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(address(slots[i]) % ComponentPool::kAlignment, 0u);
        // Neighbours are compared only when both lie in the same chunk. The first slot of a chunk
        // has no fixed distance from the last slot of the one before.
        if (i > 0 && i % perChunk != 0 && address(slots[i]) / ComponentPool::kChunkBytes ==
                                              address(slots[i - 1]) / ComponentPool::kChunkBytes) {
            EXPECT_EQ(address(slots[i]) - address(slots[i - 1]), pool.slotBytes());
        }
    }

    // Freed slots come back before any new chunk is taken.
    for (void* slot : slots) ComponentPool::release(slot);
    std::set<void*> again;
    // Sets are compared because reuse may happen in any order. The same number of requests must
    // return exactly the same addresses.
    for (std::size_t i = 0; i < slots.size(); ++i) again.insert(pool.allocate());
    EXPECT_EQ(again, std::set<void*>(slots.begin(), slots.end()));
    EXPECT_EQ(pool.chunkCount(), 3u);
    for (void* slot : again) ComponentPool::release(slot);
}

TEST(ComponentPool, AReleasedSlotGoesBackToThePoolItCameFrom) {
    ComponentPool small(16), large(256);
    void* a = small.allocate();
    void* b = large.allocate();
    // Released without naming a pool, and in the opposite order to the allocations. Each pool then
    // has one freed slot, and getting that address back shows that it returned to its own pool.
    ComponentPool::release(b);
    ComponentPool::release(a);
    EXPECT_EQ(small.allocate(), a);
    EXPECT_EQ(large.allocate(), b);
    ComponentPool::release(a);
    ComponentPool::release(b);
}

TEST(ComponentPool, ThreadsMakingAndFreeingAtOnceNeverShareASlot) {
    ComponentPool pool(64);
    constexpr int kThreads = 4, kEach = 20000;
    // Sized before the threads start, and each thread appends only to its own entry, so the
    // bookkeeping needs no lock.
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                void* slot = pool.allocate();
                if (i % 2) ComponentPool::release(slot);
                else kept[t].push_back(slot);
            }
        });
    for (auto& thread : threads) thread.join();
    std::set<void*> all;
    for (auto& slots : kept) all.insert(slots.begin(), slots.end());
    // Each thread keeps the slots of its even rounds, 10000 of 20000, so four threads hold 40000.
    // A slot handed out twice at the same time would appear once in the set and lower the count.
    EXPECT_EQ(all.size(), std::size_t{kThreads} * kEach / 2);
    for (void* slot : all) ComponentPool::release(slot);
}

class Stepper : public Component {
public:
    int steps = 0;
    static void describe(TypeBuilder<Stepper>& type) { type.named("Stepper"); }

protected:
    void onFrame() override { ++steps; }
};

// Holds one int, as Stepper does, so the two have equal size. Were pools shared by size, these
// objects would take the slots between the Steppers and break the adjacency test.
class Bystander : public Component {
public:
    int value = 0;
    static void describe(TypeBuilder<Bystander>& type) { type.named("Bystander"); }
};

// What the frame gains from the pools: components of one type made among others of the same size
// still lie one slot apart, in the order they were made.
TEST(ComponentPool, ComponentsOfOneTypeLieTogetherAmongOthersOfTheirSize) {
    if (kSanitized) GTEST_SKIP() << "components use the general heap under AddressSanitizer";
    static_assert(sizeof(Stepper) == sizeof(Bystander));
    World world;
    std::vector<Stepper*> steppers;
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = world.createObject("Item");
        o.addComponent<Bystander>();
        steppers.push_back(&o.addComponent<Stepper>());
    }
    // 200 components form 199 neighbouring pairs, so the limit of 190 tolerates nine breaks. A
    // component placed below its predecessor makes the unsigned difference wrap to a huge value
    // and is not counted.
    int adjacent = 0;
    for (std::size_t i = 1; i < steppers.size(); ++i)
        adjacent += address(steppers[i]) - address(steppers[i - 1]) == ComponentPool::of<Stepper>().slotBytes();
    EXPECT_GE(adjacent, 190);   // a chunk boundary or a reused slot may break the row
    world.step(1.0 / 60);
    world.step(1.0 / 60);
    EXPECT_EQ(steppers.back()->steps, 2);
}

// The sanitizer must still see a component used after it was freed.
TEST(ComponentPoolDeathTest, UseOfADestroyedComponentIsCaughtUnderAddressSanitizer) {
    if (!kSanitized) GTEST_SKIP() << "pooled slots are reused, not checked";
    // In this style the child process runs the test binary anew up to the death test instead of
    // only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, whose error output must match the text at the end.
    // Destruction waits for the end of a frame, so the second step is what frees the component
    // before it is read. The volatile variable keeps the compiler from dropping that read.
    EXPECT_DEATH(
        {
            Log::setEcho(false);
            World world;
            SceneObject& o = world.createObject("Item");
            auto* stepper = &o.addComponent<Stepper>();
            world.step(1.0 / 60);
            world.destroy(o);
            world.step(1.0 / 60);
            volatile int read = stepper->steps;
            (void)read;
        },
        "heap-use-after-free");
}

}  // namespace
}  // namespace zandor
