// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dxcc/dxcc_manager.h"

namespace voxtrel::testing {

// A prefix table loaded from the built-in data, shared by every test of the process (read-only).
const dxcc::DxccManager& loadedDxcc();

}  // namespace voxtrel::testing
