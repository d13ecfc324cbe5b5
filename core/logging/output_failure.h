// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace voxtrel::logging {

// Failures of the log outputs themselves (a read-only folder, a full disk) must never reach the code that
// logged; they are told on standard error and the program goes on.
void reportOutputFailure(std::string_view what, std::string_view detail) noexcept;

}  // namespace voxtrel::logging
