// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "audio/pcm.h"
#include "audio/voice_variation.h"

namespace voxtrel::contest_run {

// What each voice made of the buffers he spoke lately, bounded by what the buffers weigh. A station of a
// pile-up calls again and again with the very same words, and those are what is kept: the buffers used
// longest ago go first, so a long run holds its callers of the moment, not every caller it ever heard.
class VoicedBufferCache {
 public:
  // A spoken buffer as one voice speaks it: the buffer's hash and size, and the voice.
  using Key = std::tuple<std::size_t, std::size_t, double, double, double, double, double>;
  [[nodiscard]] static Key keyOf(const audio::PcmBuffer& pcm, const audio::VoiceVariation& voice);

  explicit VoicedBufferCache(std::size_t mostBytes) : _mostBytes(mostBytes) {}

  // None when it is not kept; found, it is the last used.
  [[nodiscard]] std::shared_ptr<const audio::PcmBuffer> find(const Key& key);
  // Keeps it as the last used (a key kept already keeps its buffer), then lets go of those used longest ago
  // while they weigh more than the bound.
  void keep(const Key& key, std::shared_ptr<const audio::PcmBuffer> buffer);

  [[nodiscard]] std::size_t bytes() const { return _bytes; }

 private:
  struct Entry {
    std::shared_ptr<const audio::PcmBuffer> buffer;
    std::uint64_t lastUse = 0;
  };

  std::size_t _mostBytes;
  std::map<Key, Entry> _entries;
  // Each entry's key by its last use, oldest first.
  std::map<std::uint64_t, Key> _byUse;
  std::uint64_t _uses = 0;
  std::size_t _bytes = 0;
};

}  // namespace voxtrel::contest_run
