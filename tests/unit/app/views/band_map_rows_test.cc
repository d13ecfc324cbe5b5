// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/views/band_map_rows.h"

namespace voxtrel::app {
namespace {
using contest_run::BandMapEntry;
using Kind = BandMapEntry::Kind;

// Checks how the stations of a band map and an optional radio frequency become rows. Reducing the
// rows to their spoken lines lets one comparison cover order, rounding and the tuned mark
// together. One fixed map is tried with several radio positions, then an empty map shows the
// fields of the radio's own row.
std::vector<std::string> spoken(const std::vector<BandMapRow> &rows) {
  std::vector<std::string> lines;
  for (const auto &row : rows) lines.push_back(row.spoken);
  return lines;
}

// The stations are in rising frequency. 14'205'040 Hz is spoken as 14205.0 kHz, as stations get
// one decimal and the radio two.
const std::vector<BandMapEntry> kBand{
    {.hz = 14'180'000, .call = "K1ABC", .kind = Kind::worked},
    {.hz = 14'195'500, .call = "DL2XY", .kind = Kind::spot},
    {.hz = 14'205'040, .call = "JA1QQ", .kind = Kind::marked},
    {.hz = 14'250'000, .call = "G4AAA", .kind = Kind::dupe},
};

TEST(BandMapRowsTest, TheRadioTakesItsPlaceAmongTheStationsAndMarksTheOneItIsOn) {
  // In the first case the radio is 40 Hz below JA1QQ: its line comes ahead of his, and he is still
  // marked tuned.
  const struct {
    std::optional<std::int64_t> radioHz;
    std::vector<std::string> lines;
  } cases[] = {
      {14'205'000,
       {"14180.0 kHz K1ABC worked", "14195.5 kHz DL2XY spot", "Radio on 14205.00 kHz",
        "14205.0 kHz JA1QQ marked, tuned", "14250.0 kHz G4AAA dupe"}},
      // Below every station, above every station, and 160 Hz off one: near, not
      // on him.
      {14'150'000,
       {"Radio on 14150.00 kHz", "14180.0 kHz K1ABC worked", "14195.5 kHz DL2XY spot", "14205.0 kHz JA1QQ marked",
        "14250.0 kHz G4AAA dupe"}},
      {14'300'000,
       {"14180.0 kHz K1ABC worked", "14195.5 kHz DL2XY spot", "14205.0 kHz JA1QQ marked", "14250.0 kHz G4AAA dupe",
        "Radio on 14300.00 kHz"}},
      {14'195'340,
       {"14180.0 kHz K1ABC worked", "Radio on 14195.34 kHz", "14195.5 kHz DL2XY spot", "14205.0 kHz JA1QQ marked",
        "14250.0 kHz G4AAA dupe"}},
      // No band run: the stations alone.
      {std::nullopt,
       {"14180.0 kHz K1ABC worked", "14195.5 kHz DL2XY spot", "14205.0 kHz JA1QQ marked", "14250.0 kHz G4AAA dupe"}},
  };
  // The value_or(0) only labels a failure; the case without a radio shows as 0.
  for (const auto &c : cases) EXPECT_EQ(spoken(bandMapRows(kBand, c.radioHz)), c.lines) << c.radioHz.value_or(0);
}

TEST(BandMapRowsTest, AnEmptyMapShowsTheRadioAloneAndTheRadioLineHoldsNoStation) {
  const auto rows = bandMapRows({}, 14'205'000);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].frequency, "14205.00");
  EXPECT_EQ(rows[0].call, "");
  // Having no kind is what tells the radio's row from a station's.
  EXPECT_EQ(rows[0].kind, std::nullopt);
  EXPECT_FALSE(rows[0].tuned);
  EXPECT_TRUE(bandMapRows({}, std::nullopt).empty());
}

}  // namespace
}  // namespace voxtrel::app
