// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "callsign/callsign_loader.h"
#include "common/normalize_callsign.h"
#include "common/text_parsing.h"
#include "platform/file_asset_bundle.h"
#include "support/loaded_dxcc.h"

namespace voxtrel::callsign {
namespace {

// Checks the call sign list that ships with the program, not a made-up one, so an edit to that
// data can fail here without any change in code. The list is read through the same asset path the
// loader uses and split into lines. One test looks at its size, spelling, repeats and spread over
// entities, the other at whether it holds a call for each area and prefix named below.
std::vector<std::string> shippedPool() {
  platform::FileAssetBundle assets(VOXTREL_ASSETS_DIR);
  const auto bytes = assets.loadNow(CallsignLoader::kAssetPath);
  return voxtrel::splitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST(CallsignPoolAssetTest, ShippedPoolIsLargeVariedAndResolvable) {
  const auto& dxcc = voxtrel::testing::loadedDxcc();
  const auto pool = shippedPool();
  std::set<std::string> distinct;
  std::map<std::int64_t, int> perEntity;
  int portable = 0;
  for (const auto& line : pool) {
    ASSERT_EQ(line, normalizeCallsign(line)) << "lines are stored normalised";
    distinct.insert(line);
    const auto entity = dxcc.findCallsignDxccId(line);
    EXPECT_NE(entity, -1) << line;
    ++perEntity[entity];
    if (line.ends_with("/P") || line.ends_with("/M")) ++portable;
  }
  EXPECT_GE(distinct.size(), 5000U);
  // Equal counts mean that no call is repeated.
  EXPECT_EQ(distinct.size(), pool.size());
  EXPECT_GE(perEntity.size(), 150U);
  EXPECT_GT(perEntity[291], perEntity[230]);
  // Portable and mobile calls stay under one in fifty: a pool of 5000 may hold at most 99.
  EXPECT_LT(portable * 50, static_cast<int>(pool.size()));
}

TEST(CallsignPoolAssetTest, PoolReachesEveryExchangeBranch) {
  const auto pool = shippedPool();
  const auto has = [&](auto predicate) { return std::any_of(pool.begin(), pool.end(), predicate); };
  const auto& dxcc = voxtrel::testing::loadedDxcc();
  // Builds a test for one entity and call area, the area being the first digit in the call, so
  // W1AW is in area 1. Entity and digit are captured by value because they are gone once this
  // returns.
  const auto inCallArea = [&](std::int64_t entity, char digit) {
    return [&dxcc, entity, digit](const std::string& call) {
      const auto first = call.find_first_of("0123456789");
      return dxcc.findCallsignDxccId(call) == entity && first != std::string::npos && call[first] == digit;
    };
  };
  for (char digit = '0'; digit <= '9'; ++digit) {
    EXPECT_TRUE(has(inCallArea(291, digit))) << "US call area " << digit;
    EXPECT_TRUE(has(inCallArea(339, digit))) << "Japanese call area " << digit;
  }
  for (const char* start :
       {"VE1", "VE2", "VE3", "VE4", "VE5", "VE6", "VE7", "VE8", "VE9", "VO1", "VO2", "VY0", "VY1", "VY2", "JD1"}) {
    EXPECT_TRUE(has([&](const std::string& c) { return c.starts_with(start); })) << start;
  }
}

}  // namespace
}  // namespace voxtrel::callsign
