// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/input_filter.h"

#include <gtest/gtest.h>

namespace voxtrel {
namespace {

TEST(InputFilterTest, UpperCasesFiltersThenCuts) {
  struct Case {
    const char* typed;
    const char* pattern;
    std::optional<std::size_t> maxLength;
    const char* kept;
  };
  const Case cases[] = {
      {"k1abc/p", "[A-Za-z0-9/]", 15, "K1ABC/P"},
      {"DL1ABCDEFGHIJKLM", "[A-Za-z0-9/]", 15, "DL1ABCDEFGHIJKL"},  // a sixteenth character is not taken
      {"k1-abc ;x", "[A-Za-z0-9/]", 15, "K1ABCX"},                  // "-", space and ";" never appear
      {"K1ABC-----------X", "[A-Za-z0-9/]", 15, "K1ABCX"},          // pasted junk does not push the X out
      {"14a5", "[0-9]", std::nullopt, "145"},                       // a numeric exchange
      {"mo5", "[0-9A-Za-z]", std::nullopt, "MO5"},                  // letters where the contest takes them
      {"", "[0-9]", std::nullopt, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(filterFieldText(c.typed, c.pattern, c.maxLength), c.kept) << c.typed;
}

}  // namespace
}  // namespace voxtrel
