// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/callsign_shape.h"

#include <gtest/gtest.h>

namespace voxtrel {
namespace {

// Gives looksLikeCallsign one list it must accept and one it must refuse. Lower case and parts
// before or after the call pass, but an empty part beside a slash or a digit at the end does not.
TEST(CallsignShapeTest, CallsOfEveryShapeAndWordsThatAreNone) {
  for (const char* call : {"K1ABC", "k1abc", "W1AW", "2E0XYZ", "9A1A", "JA1ABC", "3DA0XX", "VP2V/W1ABCD", "DL1ABC/P",
                           "W1ABC/4", "F/DL1ABC/QRP", "4X6TT", "E51ABC"}) {
    EXPECT_TRUE(looksLikeCallsign(call)) << call;
  }
  for (const char* text : {"", "HELLO", "K1", "1ABC", "K1ABC1", "12345", "K1 ABC", "K1ABC/", "/K1ABC", "K1ABC//P",
                           "A/B/C/D", "K1-ABC", "VERYLONG1ABC"}) {
    EXPECT_FALSE(looksLikeCallsign(text)) << text;
  }
}

}  // namespace
}  // namespace voxtrel
