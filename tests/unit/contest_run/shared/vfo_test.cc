// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/vfo.h"

#include <gtest/gtest.h>

#include <vector>

namespace voxtrel::contest_run {
namespace {

// Tunes a Vfo up and down the 20 m band and checks the frequency returned by each call and the
// list told to its listener, then reads typed kilohertz against the same band. Tuning past an edge
// stops at that edge, while a typed frequency past it is refused.
const contest_type::RadioBand& twenty() { return *contest_type::radioBandNamed("20m"); }

TEST(Vfo, StartsOnTheRunFrequencyAndStaysInsideThePhoneSegment) {
  Vfo vfo(twenty());
  std::vector<std::int64_t> told;
  auto listening = vfo.onTuned([&](std::int64_t hz) { told.push_back(hz); });
  EXPECT_EQ(vfo.hz(), 14'200'000);
  EXPECT_EQ(vfo.tuneBy(50), 14'200'050);
  EXPECT_EQ(vfo.tuneBy(-1'000), 14'199'050);
  EXPECT_EQ(vfo.tuneTo(14'000'000), 14'150'000);
  // Already at the lower edge, this step stays at 14,150,000, which is why five tunings leave just
  // four entries in told.
  EXPECT_EQ(vfo.tuneBy(-50), 14'150'000);
  EXPECT_EQ(vfo.tuneTo(15'000'000), 14'350'000);
  // A tuning that goes nowhere is no change.
  EXPECT_EQ(told, (std::vector<std::int64_t>{14'200'050, 14'199'050, 14'150'000, 14'350'000}));
}

TEST(Vfo, ReadsAFrequencyTypedInKilohertzOnlyInsideTheSegment) {
  struct Case {
    const char* typed;
    std::optional<std::int64_t> hz;
  };
  // Up to three decimals are read, so 14205.125 gives 14,205,125 Hz; a fourth decimal or a bare
  // trailing point gives nullopt.
  const std::vector<Case> cases{
      {"14205", 14'205'000},    {"14205.5", 14'205'500},      {"14205.125", 14'205'125},    {"14150", 14'150'000},
      {"14350", 14'350'000},    {"14149", std::nullopt},      {"14351", std::nullopt},      {"7150", std::nullopt},
      {"DL1ABC", std::nullopt}, {"14205.", std::nullopt},     {"14205.1234", std::nullopt}, {"", std::nullopt},
      {"14205X", std::nullopt}, {"9999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(typedFrequencyHz(c.typed, twenty()), c.hz) << c.typed;
}

}  // namespace
}  // namespace voxtrel::contest_run
