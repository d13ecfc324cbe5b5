// SPDX-License-Identifier: GPL-3.0-or-later
#include "callsign/check_partial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "common/session_random.h"

namespace voxtrel::callsign {
namespace {

// Calls of the usual shapes, drawn from a fixed seed: a prefix of one or two letters, or a letter and a
// digit, a digit, and a suffix of one to three letters; some portable.
std::vector<std::string> someCalls(std::size_t count) {
  Pcg32 random(17);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const auto letter = [&] { return letters[random.nextBelow(26)]; };
  std::vector<std::string> calls;
  // Repeats are not filtered out, so the list may hold fewer different calls than asked for.
  while (calls.size() < count) {
    std::string call(1, letter());
    if (random.nextBelow(2) == 0) call += letter();
    call += static_cast<char>('0' + random.nextBelow(10));
    for (std::uint32_t k = 0, n = 1 + random.nextBelow(3); k < n; ++k) call += letter();
    if (random.nextBelow(20) == 0) call += "/P";
    calls.push_back(call);
  }
  return calls;
}

// The same answers worked out the slow way: every call, every place.
std::vector<std::string> bruteMatches(std::vector<std::string> calls, const std::string& pattern, std::size_t most) {
  std::ranges::sort(calls);
  // Dropping repeats works only on neighbours, so the sort has to come first.
  calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const auto& call : calls) {
    // Written as a sum because the sizes are unsigned: subtracting a pattern of six from a call of
    // four would wrap round to a huge count.
    for (std::size_t at = 0; at + pattern.size() <= call.size(); ++at) {
      bool holds = true;
      for (std::size_t k = 0; k < pattern.size(); ++k)
        holds = holds && (pattern[k] == '?' || pattern[k] == call[at + k]);
      if (holds) {
        found.emplace_back(at, call);
        // Keeps the earliest place alone, so a call is listed once however often the pattern fits.
        break;
      }
    }
  }
  // Pairs sort by place first and by call second, which is the order the list under test must
  // give.
  std::ranges::sort(found);
  std::vector<std::string> best;
  for (std::size_t k = 0; k < found.size() && k < most; ++k) best.push_back(found[k].second);
  return best;
}

// Counts the fewest single-character insertions, removals and replacements between two calls. Cell
// d[i][j] holds the answer for the first i characters of a and the first j of b, built from its
// three neighbours. K1ABC to K1ABD costs 1.
std::size_t distance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j)
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
  }
  return d[a.size()][b.size()];
}

TEST(CheckPartialTest, WhatIsTypedFindsWhatABruteForceSearchFinds) {
  const std::vector<std::string> calls = someCalls(5000);
  const CheckPartial list(calls);
  for (const std::string typed : {"K1", "k1", "1AB", "?1A", "A?B", "??", "DL?", "X9Q", "/P", "ZZZZZZ", "Q", ""}) {
    std::string pattern = typed;
    std::ranges::transform(pattern, pattern.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    // A pattern shorter than two characters, such as "Q", must find nothing, though a plain search
    // would find calls with it.
    const auto expected = pattern.size() < 2 ? std::vector<std::string>{} : bruteMatches(calls, pattern, 50);
    EXPECT_EQ(list.matches(typed, 50), expected) << typed;
  }
  // Calls from the list, one with a letter added, one with its first letter cut off, and a fixed
  // one. A listed call is at distance 0 from itself and so must not be among its own answers.
  for (const std::string& typed : {calls[0], calls[1], calls[2] + "X", calls[3].substr(1), std::string("K1ABC")}) {
    std::vector<std::string> expected;
    std::vector<std::string> sorted = calls;
    std::ranges::sort(sorted);
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const auto& call : sorted) {
      if (distance(call, typed) == 1) expected.push_back(call);
    }
    // The expected list is not cut short, so this limit must stay above the number of near calls.
    EXPECT_EQ(list.oneAway(typed, 1000), expected) << typed;
  }
  EXPECT_TRUE(list.contains(calls[7]));
  // The generated suffixes have at most three letters, so this call cannot be in the list.
  EXPECT_FALSE(list.contains("K1ABCDEFG"));
}

TEST(CheckPartialTest, BestMatchesComeFirst) {
  const CheckPartial list({"XK1AB", "K1ABC", "AK1A", "K1AAA", "W1AW"});
  // K1A stands at the start of K1AAA and K1ABC and one place in for AK1A and XK1AB; calls at the
  // same place go by alphabet.
  EXPECT_EQ(list.matches("K1A", 10), (std::vector<std::string>{"K1AAA", "K1ABC", "AK1A", "XK1AB"}));
  EXPECT_EQ(list.matches("K1A", 2), (std::vector<std::string>{"K1AAA", "K1ABC"}));
  EXPECT_EQ(list.oneAway("K1ABD", 10), (std::vector<std::string>{"K1ABC"}));
  EXPECT_EQ(list.oneAway("W1AW", 10), std::vector<std::string>{}) << "the call itself is not one away";
}

}  // namespace
}  // namespace voxtrel::callsign
