// SPDX-License-Identifier: GPL-3.0-or-later
#include "verification_outcome.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace voxtrel::sim {

// Two independent helpers for a process that verifies a run: one sends the encoded outcome through
// a descriptor, resuming after partial or interrupted writes and closing it even when a write
// fails; the other caps processor time through the soft limit.
void writeOutcome(int descriptor, const contest_run::RunVerification& outcome) {
  const std::string text = contest_run::encodeOutcome(outcome);
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t wrote = ::write(descriptor, text.data() + written, text.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    written += static_cast<std::size_t>(wrote);
  }
  ::close(descriptor);
}

void limitProcessorTime(std::int64_t seconds) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_CPU, &limit) != 0) return;
  const auto wanted = static_cast<rlim_t>(seconds);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= wanted) return;
  // A soft limit above the hard one would make setrlimit fail: 90 wanted under a hard limit of 70
  // becomes 70.
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  ::setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace voxtrel::sim
