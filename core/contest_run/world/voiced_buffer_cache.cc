// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/voiced_buffer_cache.h"

#include <functional>
#include <string_view>
#include <utility>

namespace voxtrel::contest_run {

// The voice's numbers are compared exactly, so the same samples at another pitch or tempo make
// another entry.
VoicedBufferCache::Key VoicedBufferCache::keyOf(const audio::PcmBuffer& pcm, const audio::VoiceVariation& voice) {
  const std::string_view bytes(reinterpret_cast<const char*>(pcm.data()), pcm.size());
  return {std::hash<std::string_view>{}(bytes),
          pcm.size(),
          voice.pitchSemitones,
          voice.tempo,
          voice.brightness,
          voice.resonanceHz,
          voice.resonanceDb};
}

std::shared_ptr<const audio::PcmBuffer> VoicedBufferCache::find(const Key& key) {
  const auto found = _entries.find(key);
  if (found == _entries.end()) return nullptr;
  // The old use number must leave _byUse before lastUse is overwritten, or its row could no longer
  // be found.
  _byUse.erase(found->second.lastUse);
  found->second.lastUse = ++_uses;
  _byUse.emplace(found->second.lastUse, key);
  return found->second.buffer;
}

void VoicedBufferCache::keep(const Key& key, std::shared_ptr<const audio::PcmBuffer> buffer) {
  // An existing key is left untouched, so its weight is counted once.
  const auto [entry, added] = _entries.try_emplace(key, Entry{.buffer = std::move(buffer)});
  if (added) {
    _bytes += entry->second.buffer->size();
  } else {
    _byUse.erase(entry->second.lastUse);
  }
  entry->second.lastUse = ++_uses;
  _byUse.emplace(entry->second.lastUse, key);
  // With a bound of 100 and 60, 30 and 50 kept in turn, 140 drops the 60 and stops at 80. A buffer
  // heavier than the bound by itself is dropped as well.
  while (_bytes > _mostBytes && !_byUse.empty()) {
    const auto oldest = _entries.find(_byUse.begin()->second);
    _bytes -= oldest->second.buffer->size();
    _entries.erase(oldest);
    _byUse.erase(_byUse.begin());
  }
}

}  // namespace voxtrel::contest_run
