// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/qso_duplicates.h"

#include <gtest/gtest.h>

namespace voxtrel::contest_type {
namespace {

db::QsoTableData row(std::int64_t id, std::string runId, std::string callsign) {
  return db::QsoTableData{.id = id, .runId = std::move(runId), .callsign = std::move(callsign)};
}

TEST(QsoDuplicatesTest, SameRunAndNormalisedCallIsADuplicateOfTheEarlierRow) {
  // Id 3 stands first but is the duplicate, because the lower id counts as earlier, not the
  // position. The same call in run "other" is no duplicate.
  const std::vector<db::QsoTableData> rows{row(3, "r", " k1abc "), row(1, "r", "K1ABC"), row(2, "other", "K1ABC"),
                                           row(4, "r", "DL1XYZ")};
  EXPECT_TRUE(isDuplicateQso(rows, rows[0]));
  EXPECT_FALSE(isDuplicateQso(rows, rows[1]));
  EXPECT_FALSE(isDuplicateQso(rows, rows[2]));
  auto unique = uniqueQsos(rows);
  ASSERT_EQ(unique.size(), 3U);
  EXPECT_EQ(unique[0].id, 1);
  EXPECT_EQ(unique[1].id, 2);
  EXPECT_EQ(unique[2].id, 4);
  // Joined without a boundary, both pairs would read "abc"; the key must keep run and call apart.
  EXPECT_NE(qsoDuplicateKey(row(1, "ab", "c")), qsoDuplicateKey(row(1, "a", "bc")));
}

}  // namespace
}  // namespace voxtrel::contest_type
