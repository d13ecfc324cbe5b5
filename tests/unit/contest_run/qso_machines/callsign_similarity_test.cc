// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/qso_machines/callsign_similarity.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

// The expected values count edits, with a swap of neighbours as one: AB to BA is 1. K1ABC to
// JA1XYZ is 5, one inserted letter and four changed. Case matters, so only the digit of dl1abc
// matches.
TEST(CallsignSimilarityTest, Mismatch) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  for (const auto& [a, b, expected] :
       {Case{"", "DL1ABC", 6}, Case{"DL1ABC", "", 6}, Case{"", "", 0}, Case{"DL1ABC", "DL1ABD", 1}, Case{"AB", "BA", 1},
        Case{"K1ABC", "JA1XYZ", 5}, Case{"DL1ABC", "dl1abc", 5}, Case{"DL1ABC", "DL1AB", 1}, Case{"DL1ABC", "D", 5}}) {
    EXPECT_EQ(calculateMismatch(a, b), expected) << a << " / " << b;
  }
}

// An exact call, an empty one and one too unlike bring no repeat. DL1XYZ, three letters off, still
// does and DX1XYZ, four off, does not, yet the lone D is enough as a beginning of the call.
TEST(CallsignSimilarityTest, ShouldRepeatCallsign) {
  struct Case {
    const char* submitted;
    bool expected;
  };
  for (const auto& [submitted, expected] :
       {Case{"D", true}, Case{"DL1AB", true}, Case{"DL2ABC", true}, Case{"DL1ABC", false}, Case{"", false},
        Case{"K7XYZ", false}, Case{"dl1abc", false}, Case{"DL1XYZ", true}, Case{"DX1XYZ", false}}) {
    EXPECT_EQ(shouldRepeatCallsign("DL1ABC", submitted), expected) << submitted;
  }
}

}  // namespace
}  // namespace voxtrel::contest_run
