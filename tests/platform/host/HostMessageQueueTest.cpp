/*
 * Several threads post to one queue while the test thread drains it, and the tally afterwards
 * shows that nothing is lost, doubled or reordered within a thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/host/HostMessageQueue.h"

namespace zandor {
namespace {

TEST(HostMessageQueue, MessagesPostedFromManyThreadsAreEachTakenOnceInTheOrderOfEachThread) {
    HostMessageQueue queue;
    constexpr int kThreads = 4, kEach = 2000;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&queue, t] {
            for (int i = 0; i < kEach; ++i) queue.post({"m" + std::to_string(t), std::to_string(i)});
        });
    std::vector<HostMessage> taken, batch;
    // The game drains while the host still posts.
    while (taken.size() < static_cast<std::size_t>(kThreads * kEach)) {
        // The insert below counts on batch holding just the new messages; leftovers would be
        // counted twice.
        queue.takeAll(batch);
        taken.insert(taken.end(), batch.begin(), batch.end());
    }
    for (std::thread& p : posters) p.join();
    queue.takeAll(batch);
    EXPECT_TRUE(batch.empty());
    EXPECT_TRUE(queue.empty());
    std::vector<int> next(kThreads, 0);
    for (const HostMessage& m : taken) {
        // The method is "m" and one digit, so "m3" gives 3.
        int thread = m.method[1] - '0';
        EXPECT_EQ(m.text, std::to_string(next[thread]++));
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
}

}  // namespace
}  // namespace zandor
