// SPDX-License-Identifier: GPL-3.0-or-later
#include "async/broadcast.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "async/subscription_set.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::async {
namespace {

using BroadcastTest = voxtrel::testing::VirtualLoopTest;

// Pins down when values reach listeners, on a loop that delivers them when the test runs it. A
// value added is queued, so a test can look, cancel or destroy something before runUntilIdle hands
// it over. Broadcast drops values nobody listens for, while SingleListenerBroadcast holds them for
// its one listener. A subscription ends by cancel, by its destruction or with the SubscriptionSet
// that owns it.
TEST_F(BroadcastTest, DeliversToEveryListenerOneTurnLaterInOrder) {
  Broadcast<int> channel;
  std::vector<int> first;
  std::vector<int> second;
  auto a = channel.listen([&](int v) { first.push_back(v); });
  auto b = channel.listen([&](int v) { second.push_back(v); });
  channel.add(1);
  channel.add(2);
  EXPECT_TRUE(first.empty());
  loop.runUntilIdle();
  EXPECT_EQ(first, (std::vector<int>{1, 2}));
  EXPECT_EQ(second, (std::vector<int>{1, 2}));
}

TEST_F(BroadcastTest, ValuesAreNotKeptForLateListeners) {
  Broadcast<int> channel;
  channel.add(1);
  loop.runUntilIdle();
  std::vector<int> seen;
  auto subscription = channel.listen([&](int v) { seen.push_back(v); });
  channel.add(2);
  loop.runUntilIdle();
  EXPECT_EQ(seen, std::vector<int>{2});
}

TEST_F(BroadcastTest, SubscriptionDestroyedMidDeliveryIsNotCalledAgain) {
  Broadcast<int> channel;
  // Declared ahead of the first listener, whose callback captures it; the optional lets that
  // callback destroy it during delivery.
  std::optional<Subscription> second;
  int firstCalls = 0;
  int secondCalls = 0;
  auto first = channel.listen([&](int) {
    ++firstCalls;
    second.reset();
  });
  second = channel.listen([&](int) { ++secondCalls; });
  channel.add(1);
  channel.add(2);
  loop.runUntilIdle();
  EXPECT_EQ(firstCalls, 2);
  // Both values were added while the second listener was attached, yet the first runs ahead of it
  // and removes it before even the value 1 gets there.
  EXPECT_EQ(secondCalls, 0);
}

TEST_F(BroadcastTest, CancelledListenerMissesValuesAlreadyOnTheirWay) {
  Broadcast<int> channel;
  int calls = 0;
  auto subscription = channel.listen([&](int) { ++calls; });
  channel.add(1);
  subscription.cancel();
  loop.runUntilIdle();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(channel.hasListener());
}

TEST_F(BroadcastTest, SingleListenerChannelKeepsValuesUntilAListenerAttaches) {
  SingleListenerBroadcast<int> channel;
  channel.add(10001);
  channel.add(10002);
  // Running the loop with no listener must not use up the held values.
  loop.runUntilIdle();
  std::vector<int> seen;
  auto subscription = channel.listen([&](int v) { seen.push_back(v); });
  // Held values also arrive by a later turn, not from inside listen.
  EXPECT_TRUE(seen.empty());
  loop.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<int>{10001, 10002}));
  channel.add(10003);
  loop.runUntilIdle();
  EXPECT_EQ(seen.back(), 10003);
}

TEST_F(BroadcastTest, SingleListenerChannelRefusesASecondListenerButAcceptsOneAfterCancel) {
  SingleListenerBroadcast<int> channel;
  auto first = channel.listen([](int) {});
  EXPECT_THROW((void)channel.listen([](int) {}), std::logic_error);
  first.cancel();
  channel.add(7);
  loop.runUntilIdle();
  // The loop has run and the value still counts as pending, so it waits in the channel for the
  // next listener.
  EXPECT_EQ(channel.pendingCount(), 1U);
  int seen = 0;
  auto second = channel.listen([&](int v) { seen = v; });
  loop.runUntilIdle();
  EXPECT_EQ(seen, 7);
}

// A screen's subscriptions end together, and ones that outlive their channel stay harmless.
TEST_F(BroadcastTest, SubscriptionSetCancelsEverythingOfItsOwnerAtOnce) {
  std::vector<std::string> heard;
  Broadcast<int> score;
  // Held by pointer so that the channel can be destroyed while the set still has a subscription to
  // it.
  auto rate = std::make_unique<Broadcast<double>>();
  {
    SubscriptionSet screen;
    screen += score.listen([&](int value) { heard.push_back("score " + std::to_string(value)); });
    screen += rate->listen([&](double) { heard.push_back("rate"); });
    EXPECT_EQ(screen.size(), 2U);
    score.add(1);
    rate->add(2.0);
    loop.runUntilIdle();
    rate.reset();
    // Still queued when the set is destroyed at the closing brace, so "score 3" is never heard.
    score.add(3);
  }
  loop.runUntilIdle();
  EXPECT_EQ(heard, (std::vector<std::string>{"score 1", "rate"}));
  EXPECT_FALSE(score.hasListener());
}

}  // namespace
}  // namespace voxtrel::async
