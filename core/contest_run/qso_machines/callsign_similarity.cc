// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/qso_machines/callsign_similarity.h"

#include <algorithm>
#include <vector>

namespace voxtrel::contest_run {

// Rates how close a typed callsign is to the true one by their longest common subsequence, and
// bases the caller's decision to repeat on that distance.
int calculateMismatch(std::string_view a, std::string_view b) {
  const int n = static_cast<int>(a.size());
  const int m = static_cast<int>(b.size());
  if (n == 0 || m == 0) return std::max(n, m);
  // Two rows of the longest-common-subsequence table are enough.
  std::vector<int> previous(static_cast<std::size_t>(m) + 1, 0);
  std::vector<int> current(static_cast<std::size_t>(m) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= m; ++j) {
      current[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
    }
    // The finished row becomes `previous`, so the result is read there after the last pass.
    std::swap(previous, current);
  }
  const int common = previous[m];
  return std::max(n - common, m - common);
}

bool shouldRepeatCallsign(std::string_view truth, std::string_view submitted) {
  if (submitted.empty() || submitted == truth) return false;
  // K1 for K1ABCD is 4 off, yet repeats as its start.
  if (truth.starts_with(submitted)) return true;
  // K1ABC against K1AC shares 4 characters: max(1, 0) = 1, so he repeats.
  return calculateMismatch(truth, submitted) <= 3;
}

}  // namespace voxtrel::contest_run
