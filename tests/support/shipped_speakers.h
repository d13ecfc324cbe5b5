// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "audio/speaker_table.h"

namespace voxtrel::testing {

// The table shipped beside the voice sets, read from the source tree (which speakers serve which region,
// and which entities make each region).
[[nodiscard]] audio::SpeakerTable shippedSpeakerTable();

}  // namespace voxtrel::testing
