// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/shared/band_map.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_run {
namespace {

using Kind = BandMapEntry::Kind;

TEST(BandMap, KeepsOneEntryPerStationInFrequencyOrderWithTheStrongestKind) {
  BandMap map;
  int changes = 0;
  auto listening = map.onChanged([&](const std::vector<BandMapEntry>&) { ++changes; });
  map.place({.hz = 14'210'000, .call = "K1AA", .kind = Kind::spot});
  map.place({.hz = 14'205'000, .call = "DL2BB", .kind = Kind::marked});
  map.logged("K1AA", 14'211'000);
  // A spot of a station worked leaves him worked; he has moved, and the map follows him.
  map.place({.hz = 14'230'000, .call = "K1AA", .kind = Kind::spot});
  map.logged("DL2BB", 14'205'000);
  map.logged("DL2BB", 14'205'000);
  EXPECT_EQ(map.entries(),
            (std::vector<BandMapEntry>{{14'205'000, "DL2BB", Kind::dupe}, {14'230'000, "K1AA", Kind::worked}}));
  EXPECT_EQ(changes, 6);
}

TEST(BandMap, FindsTheNextStationAboveAndBelow) {
  BandMap map;
  map.place({.hz = 14'210'000, .call = "K1AA"});
  map.place({.hz = 14'220'000, .call = "K2BB"});
  EXPECT_EQ(map.nextAbove(14'200'000)->call, "K1AA");
  // Sitting on a station, the next is the one beyond him.
  EXPECT_EQ(map.nextAbove(14'210'000)->call, "K2BB");
  EXPECT_FALSE(map.nextAbove(14'220'000));
  EXPECT_EQ(map.nextBelow(14'220'000)->call, "K1AA");
  EXPECT_FALSE(map.nextBelow(14'210'000));
}

}  // namespace
}  // namespace voxtrel::contest_run
