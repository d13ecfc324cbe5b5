// SPDX-License-Identifier: GPL-3.0-or-later
// The check window as the operator types: the list's calls, the dupes of this run, the calls one away,
// and "Unique".
#include "contest_run/assist/check_window.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

TEST(CheckWindowTest, WhatIsTypedShowsDupesFirstThenTheListThenTheCallsOneAway) {
  const callsign::CheckPartial list({"K1ABC", "K1ABD", "W1ABC", "DL1ABC", "G4XYZ", "K1AB"});
  const callsign::CheckPartial worked({"W1ABC", "N1ABC"});
  auto calls = [](const CheckWindow& window) {
    std::vector<std::string> shown;
    for (const auto& entry : window.entries)
      shown.push_back(entry.call + (entry.dupe ? " dupe" : "") + (entry.oneAway ? " +1" : ""));
    return shown;
  };
  struct Case {
    const char* typed;
    std::vector<std::string> shown;
    bool unique;
    const char* spoken;
  };
  const std::vector<Case> cases{
      {"", {}, false, ""},
      {"K", {}, false, ""},  // from the second character
      {"1ABC", {"N1ABC dupe", "W1ABC dupe", "K1ABC", "DL1ABC"}, false, "4 calls, first N1ABC"},
      {"k1ab", {"K1AB", "K1ABC", "K1ABD"}, false, "3 calls, first K1AB"},
      // A whole call the list lacks: those it might have been.
      {"K1ABE", {"K1AB +1", "K1ABC +1", "K1ABD +1"}, false, "3 calls, first K1AB"},
      {"K1?BC", {"K1ABC"}, false, "1 call, first K1ABC"},
      {"QQ9QQ", {}, true, "Unique"},
      {"W1ABC", {"W1ABC dupe", "N1ABC dupe +1", "K1ABC +1"}, false, "3 calls, first W1ABC"},
  };
  for (const auto& [typed, shown, unique, spoken] : cases) {
    const CheckWindow window = checkWindowFor(list, typed, worked, 12);
    EXPECT_EQ(calls(window), shown) << typed;
    EXPECT_EQ(window.unique, unique) << typed;
    EXPECT_EQ(window.spoken(), spoken) << typed;
  }
  EXPECT_EQ(checkWindowFor(list, "1ABC", worked, 2).entries.size(), 2U);
}

}  // namespace
}  // namespace voxtrel::contest_run
