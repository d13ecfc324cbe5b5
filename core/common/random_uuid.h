// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace voxtrel {

// A random (version 4) UUID in its canonical lower-case text form.
[[nodiscard]] std::string randomUuid();

}  // namespace voxtrel
