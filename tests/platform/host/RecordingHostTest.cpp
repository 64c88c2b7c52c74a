/*
 * Checks a host that keeps a record of what the game asks of it, and a bridge that refuses
 * everything. Requests go in through callStatic and queryActivity and are read back from one list
 * in the order they were made. Messages travel the other way, from send to takeMessages, which
 * hands them over once. With a second host behind it, the recorder passes requests on and keeps a
 * failed call out of its list.
 */
#include <gtest/gtest.h>

#include "platform/host/NullBridge.h"
#include "platform/host/RecordingHost.h"

namespace zandor {
namespace {

TEST(RecordingHost, RecordsCallsWithTheirArgumentsAndAnswersAsTold) {
    RecordingHost host;
    EXPECT_EQ(host.queryActivity("getGGtype"), std::nullopt) << "a query it was told nothing about fails";
    host.answer("getGGtype", 7);
    EXPECT_EQ(host.queryActivity("getGGtype"), 7);
    EXPECT_EQ(host.queryActivity("getGGtype"), 7) << "an answer stays until changed";
    host.answer("getGGtype", std::nullopt);
    EXPECT_EQ(host.queryActivity("getGGtype"), std::nullopt);

    // The quotes inside the string matter further down, where describe has to escape them.
    const HostArgument slts[] = {std::int32_t{12}, std::string("Play \"nicely\"")};
    EXPECT_TRUE(host.callStatic("com.game.common.KiroMainActivity", "slts", slts));
    EXPECT_TRUE(host.callStatic("com.game.common.KiroMainActivity", "showBanner", {}));
    // Four queries and two calls make six, so index 4 is the first callStatic.
    ASSERT_EQ(host.calls().size(), 6u) << "queries are recorded too";
    const RecordingHost::Call& call = host.calls()[4];
    EXPECT_EQ(call.className, "com.game.common.KiroMainActivity");
    EXPECT_EQ(call.arguments, (std::vector<HostArgument>{std::int32_t{12}, std::string("Play \"nicely\"")}));
    EXPECT_EQ(RecordingHost::describe(call), R"(slts 12 "Play \"nicely\"")");
    EXPECT_EQ(RecordingHost::describe(host.calls()[0]), "getGGtype");
    host.clearCalls();
    EXPECT_TRUE(host.calls().empty());
}

TEST(RecordingHost, SentMessagesWaitToBeTakenOldestFirst) {
    RecordingHost host;
    host.send({"onVideoShow", std::nullopt});
    host.send({"onRetrurnBtnStr", "{}"});
    // The stale entry has to go: takeMessages replaces what the list holds, so the size is 2 and
    // not 3.
    std::vector<HostMessage> taken{{"stale", std::nullopt}};
    host.takeMessages(taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].method, "onVideoShow");
    EXPECT_EQ(taken[1].text, "{}");
    host.takeMessages(taken);
    EXPECT_TRUE(taken.empty());
}

TEST(RecordingHost, InFrontOfARealHostRecordsOnlyWhatThatHostMade) {
    RecordingHost front;
    front.answer("getGGtype", 7);
    auto behind = std::make_unique<RecordingHost>();
    // Taken before the move: passTo takes over the pointer, but the object stays where it is, so
    // the reference still reaches it.
    RecordingHost& real = *behind;
    real.answer("getGGtype", 3);
    front.passTo(std::move(behind));
    EXPECT_EQ(front.queryActivity("getGGtype"), 3) << "the real host answers: earlier answers are forgotten";
    front.answer("getGGtype", 9);
    EXPECT_EQ(front.queryActivity("getGGtype"), 9) << "a script's answer given since wins";
    EXPECT_TRUE(front.callStatic("Host", "showBanner", {}));
    // The query answered with 3 and the banner call. The query answered with 9 was settled in
    // front and never got here.
    ASSERT_EQ(real.calls().size(), 2u);
    EXPECT_EQ(real.calls()[1].method, "showBanner");

    real.send({"onVideoShow", std::nullopt});
    front.send({"onVideoClose", std::nullopt});
    std::vector<HostMessage> taken;
    front.takeMessages(taken);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].method, "onVideoShow");
    EXPECT_EQ(taken[1].method, "onVideoClose");

    RecordingHost failing;
    failing.passTo(std::make_unique<NullBridge>());
    EXPECT_FALSE(failing.callStatic("Host", "showBanner", {}));
    EXPECT_EQ(failing.queryActivity("getGGtype"), std::nullopt);
    EXPECT_EQ(failing.calls().size(), 1u) << "the failed call is not recorded; the query is";
}

TEST(NullBridge, FailsEveryCallAndQueryAndSendsNothing) {
    NullBridge bridge;
    EXPECT_FALSE(bridge.callStatic("x", "showBanner", {}));
    EXPECT_EQ(bridge.queryActivity("getGGtype"), std::nullopt);
    // Even with nothing to send the list must be emptied, or a caller that reuses it would handle
    // old messages again.
    std::vector<HostMessage> taken{{"stale", std::nullopt}};
    bridge.takeMessages(taken);
    EXPECT_TRUE(taken.empty());
}

}  // namespace
}  // namespace zandor
