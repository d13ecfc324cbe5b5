// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/output_failure.h"

#include <cstdio>

namespace voxtrel::logging {

// Writes straight to standard error rather than through the logger, with explicit lengths because
// a string_view need not end in a null character.
void reportOutputFailure(std::string_view what, std::string_view detail) noexcept {
  std::fprintf(stderr, "voxtrel: %.*s%.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::fflush(stderr);
}

}  // namespace voxtrel::logging
