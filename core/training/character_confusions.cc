// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/character_confusions.h"

#include <algorithm>
#include <map>
#include <utility>

namespace voxtrel::training {

// Finds which characters of logged calls and exchanges were miscopied, then sums them over rows,
// over groups of rows and over whole runs. This function aligns one pair of strings: it fills a
// table of edit costs, then walks back from the last cell and notes each edit. `countConfusions`
// adds up those edits for a list of rows, and both the grouping by region and difficulty and
// `mistakesOf` build on it. No state is kept between calls. Two empty strings give a single cell
// of cost 0 and no confusions.
std::vector<Confusion> miscopiedCharacters(std::string_view truth, std::string_view typed) {
  const std::size_t rows = truth.size() + 1;
  const std::size_t columns = typed.size() + 1;
  // cost[i][j]: edits from the first i characters of the truth to the first j typed.
  std::vector<std::size_t> cost(rows * columns);
  // Returns a reference into the flat row-by-row table, so the same lambda both fills cells and
  // reads them.
  const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return cost[i * columns + j]; };
  // Against an empty typed text each of the i characters is a missed one, hence cost i; the next
  // line does the same for extra characters.
  for (std::size_t i = 0; i < rows; ++i) at(i, 0) = i;
  for (std::size_t j = 0; j < columns; ++j) at(0, j) = j;
  for (std::size_t i = 1; i < rows; ++i) {
    for (std::size_t j = 1; j < columns; ++j) {
      const std::size_t substitute = at(i - 1, j - 1) + (truth[i - 1] == typed[j - 1] ? 0 : 1);
      at(i, j) = std::min({substitute, at(i - 1, j) + 1, at(i, j - 1) + 1});
    }
  }
  // Back from the end: a match or substitution first, then a missed character, then an extra one.
  std::vector<Confusion> miscopied;
  std::size_t i = truth.size();
  std::size_t j = typed.size();
  while (i > 0 || j > 0) {
    // Truth "K1AB" typed as "K1B" costs 1. The two B match without cost, so the walk goes to "K1A"
    // against "K1"; there a substitution would cost 2, so A is noted as missed, and "K1" then
    // matches.
    if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + (truth[i - 1] == typed[j - 1] ? 0 : 1)) {
      if (truth[i - 1] != typed[j - 1])
        miscopied.push_back({std::string(1, truth[i - 1]), std::string(1, typed[j - 1]), 1});
      --i;
      --j;
    } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
      miscopied.push_back({std::string(1, truth[i - 1]), "", 1});
      --i;
    } else {
      // Here j is above 0: with j at 0 the cost is i, which the branch above accepts.
      miscopied.push_back({"", std::string(1, typed[j - 1]), 1});
      --j;
    }
  }
  std::reverse(miscopied.begin(), miscopied.end());
  return miscopied;
}

std::vector<Confusion> countConfusions(const std::vector<db::QsoTableData>& rows) {
  std::map<std::pair<std::string, std::string>, std::int64_t> counts;
  for (const auto& row : rows) {
    for (const auto& [truth, typed] :
         {std::pair{row.callsignCorrect, row.callsign}, std::pair{row.exchangeCorrect, row.exchange}}) {
      for (const auto& confusion : miscopiedCharacters(truth, typed)) counts[{confusion.truth, confusion.typed}] += 1;
    }
  }
  std::vector<Confusion> counted;
  for (const auto& [pair, count] : counts) counted.push_back({pair.first, pair.second, count});
  // The map yields pairs sorted by truth and typed, and a stable sort keeps that order among equal
  // counts.
  std::stable_sort(counted.begin(), counted.end(),
                   [](const Confusion& a, const Confusion& b) { return a.count > b.count; });
  return counted;
}

std::vector<ConfusionGroup> confusionsByRegionAndDifficulty(
    const std::vector<RunLog>& runs, const std::function<std::string(const std::string& call)>& regionOf) {
  std::map<std::pair<std::string, std::string>, std::vector<db::QsoTableData>> grouped;
  for (const auto& run : runs) {
    // The region comes from the true call, so a busted call still counts for the caller who was
    // sending.
    for (const auto& row : run.rows) grouped[{regionOf(row.callsignCorrect), run.difficultyId}].push_back(row);
  }
  std::vector<ConfusionGroup> groups;
  for (const auto& [key, rows] : grouped) {
    ConfusionGroup group{.region = key.first, .difficultyId = key.second, .confusions = countConfusions(rows)};
    for (const auto& confusion : group.confusions) group.miscopied += confusion.count;
    if (group.miscopied > 0) groups.push_back(std::move(group));
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const ConfusionGroup& a, const ConfusionGroup& b) { return a.miscopied > b.miscopied; });
  return groups;
}

Mistakes mistakesOf(const std::vector<RunLog>& runs,
                    const std::function<std::string(const std::string& call)>& regionOf) {
  std::vector<db::QsoTableData> all;
  for (const auto& run : runs) all.insert(all.end(), run.rows.begin(), run.rows.end());
  Mistakes mistakes{.confusions = countConfusions(all), .groups = confusionsByRegionAndDifficulty(runs, regionOf)};
  // Each row falls in exactly one group, so this total equals the sum over the groups.
  for (const auto& confusion : mistakes.confusions) mistakes.miscopied += confusion.count;
  return mistakes;
}

}  // namespace voxtrel::training
