// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace voxtrel::audio {

// A playing voice: a slot of the mixer and the generation the slot had when the voice started. Once the
// voice has ended the slot's generation moves on, so an old handle refers to nothing and is harmless.
struct VoiceHandle {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;

  [[nodiscard]] bool isValid() const { return generation != 0; }
  bool operator==(const VoiceHandle&) const = default;
};

using SourceId = std::uint64_t;

}  // namespace voxtrel::audio
