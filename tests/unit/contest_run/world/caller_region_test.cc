// SPDX-License-Identifier: GPL-3.0-or-later
// Where a caller is from is his own entity's region, whatever voice he spoke with: a Canadian is named
// Canada and a Lebanese the rest of Asia, with the table shipped beside the voice sets and without it.
#include "contest_run/world/caller_region.h"

#include <gtest/gtest.h>

#include "support/loaded_dxcc.h"
#include "support/shipped_speakers.h"

namespace voxtrel::contest_run {
namespace {

TEST(CallerRegionTest, EachCallerIsNamedByHisOwnEntitysRegion) {
  const audio::SpeakerTable shipped = testing::shippedSpeakerTable();
  const audio::SpeakerTable none;
  struct Row {
    const char* call;
    const char* region;
    // Where the table could not be read: his continent.
    const char* continent;
  };
  const Row rows[] = {
      {"VC5GJ", "Canada", "North America"},
      {"VE3ABC", "Canada", "North America"},
      {"OD2BTQ", "the rest of Asia", "Asia"},
      {"K1ABC", "North America", "North America"},
      {"XE2ABC", "Latin America", "North America"},
      {"LU1ABC", "Latin America", "South America"},
      {"G4ABC", "British Isles and Oceania", "Europe"},
      {"VK2ABC", "British Isles and Oceania", "Oceania"},
      {"F5ABC", "Western Europe", "Europe"},
      {"DL1ABC", "Central Europe", "Europe"},
      {"I2ABC", "Southern Europe", "Europe"},
      {"OH2ABC", "Nordic and Baltic", "Europe"},
      {"YU1ABC", "Eastern Europe and Balkans", "Europe"},
      {"UA3ABC", "Russia and the CIS", "Europe"},
      {"UA9ABC", "Russia and the CIS", "Asia"},
      {"VU2ABC", "India and South Asia", "Asia"},
      {"JA1ABC", "Japan", "Asia"},
      {"ZS6ABC", "Africa", "Africa"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(callerRegionOf(shipped, testing::loadedDxcc(), row.call), row.region) << row.call;
    EXPECT_EQ(callerRegionOf(none, testing::loadedDxcc(), row.call), row.continent) << row.call;
  }
  EXPECT_EQ(callerRegionOf(shipped, testing::loadedDxcc(), "1234"), "an unknown country");
}

}  // namespace
}  // namespace voxtrel::contest_run
