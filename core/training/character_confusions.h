// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/table_rows.h"

namespace voxtrel::training {

// One way a character was miscopied: `truth` heard as `typed`. An empty `typed` is a character missed,
// an empty `truth` one typed that was never sent.
struct Confusion {
  std::string truth;
  std::string typed;
  std::int64_t count = 0;

  bool operator==(const Confusion&) const = default;
};

// The characters `typed` got wrong against `truth`, read from their alignment by edit distance, so that a
// missing or extra character counts once and does not shift the rest into substitutions. In order of the
// truth; each with a count of 1.
[[nodiscard]] std::vector<Confusion> miscopiedCharacters(std::string_view truth, std::string_view typed);

// The confusions of every logged call and exchange, counted, the most frequent first (then by truth and
// typed, so the order is the same every time).
[[nodiscard]] std::vector<Confusion> countConfusions(const std::vector<db::QsoTableData>& rows);

// The characters miscopied from the callers of one region at one difficulty, over several runs.
struct ConfusionGroup {
  std::string region;
  std::string difficultyId;
  std::int64_t miscopied = 0;
  std::vector<Confusion> confusions;

  bool operator==(const ConfusionGroup&) const = default;
};

// One run's logged QSOs and the difficulty it was played at.
struct RunLog {
  std::string difficultyId;
  std::vector<db::QsoTableData> rows;
};

// The runs' confusions summed over them all, split by the true caller's region and the run's difficulty;
// the groups with the most characters miscopied first, groups without any left out.
[[nodiscard]] std::vector<ConfusionGroup> confusionsByRegionAndDifficulty(
    const std::vector<RunLog>& runs, const std::function<std::string(const std::string& call)>& regionOf);

// What was miscopied over some runs, counted once for every view of it: the confusions over them all, their
// groups by region and difficulty, and how many characters that makes.
struct Mistakes {
  std::vector<Confusion> confusions;
  std::vector<ConfusionGroup> groups;
  std::int64_t miscopied = 0;
};
[[nodiscard]] Mistakes mistakesOf(const std::vector<RunLog>& runs,
                                  const std::function<std::string(const std::string& call)>& regionOf);

}  // namespace voxtrel::training
