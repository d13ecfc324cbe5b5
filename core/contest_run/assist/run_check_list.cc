// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/assist/run_check_list.h"

#include <cstdint>

#include "common/normalize_callsign.h"
#include "training/assist_rates.h"

namespace voxtrel::contest_run {
namespace {

// FNV-1a: the same on every machine, unlike std::hash.
std::uint64_t stableHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) {
    // The cast keeps a char above 127 from being sign-extended into the upper bits, which would
    // make the hash depend on whether char is signed on the platform.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  return hash;
}

constexpr std::uint64_t kShareSteps = 10000;

}  // namespace

bool isLeftOffShippedList(std::string_view call, double share) {
  // A share of 0.25 gives a cut of 2500, so calls whose remainder is 0 to 2499 are left out. The
  // fraction is cut off: a share below 0.0001 leaves nobody out.
  const auto cut = static_cast<std::uint64_t>(share * static_cast<double>(kShareSteps));
  // Hashing the normalized form gives two spellings that normalize alike the same decision.
  return stableHash(normalizeCallsign(call)) % kShareSteps < cut;
}

std::shared_ptr<const callsign::CheckPartial> runCheckList(const callsign::ContestCallFiles& files,
                                                           const std::vector<std::string>& shippedPool,
                                                           training::TrainingDifficulty difficulty) {
  // Returned before the pool is looked at, so the difficulty has no effect on the operator's own
  // index.
  if (files.masterIndex) return files.masterIndex;
  const double share = training::assistRates(difficulty).leftOffCheckList;
  std::vector<std::string> listed;
  listed.reserve(shippedPool.size());
  for (const auto& line : shippedPool) {
    if (!isLeftOffShippedList(line, share)) listed.push_back(line);
  }
  return std::make_shared<const callsign::CheckPartial>(std::move(listed));
}

}  // namespace voxtrel::contest_run
