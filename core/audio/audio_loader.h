// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "audio/audio_payload.h"
#include "audio/operator_recordings.h"
#include "audio/pcm.h"
#include "platform/asset_bundle.h"
#include "common/session_random.h"

namespace voxtrel::audio {

// Turns "what to say, in which voice" into one PCM buffer from the voice clips under "voice/" of the
// asset bundle: voice set / kind / NAME.wav. Missing clips fall back once and otherwise contribute nothing.
class AudioLoader {
 public:
  explicit AudioLoader(platform::AssetBundle& assets);

  [[nodiscard]] async::Task<PcmBuffer> loadAudio(std::string voiceSet, AudioPayload payload);
  // One clip, by its path below "voice/"; empty when it and its fallback are both missing.
  [[nodiscard]] async::Task<PcmBuffer> loadAssetsWavPcmData(std::string path);
  // Reads the operator's own voice (about a megabyte) and his recordings once and keeps them, so that a
  // function key is heard without a trip to the disk or a worker.
  [[nodiscard]] async::Task<void> warmOperatorVoice();

  // While a run lives, the mixed letter style draws from the run's random source: the run holds the
  // binding, and the loader forgets the source when the binding ends.
  class SessionRandomBinding {
   public:
    SessionRandomBinding(const SessionRandomBinding&) = delete;
    SessionRandomBinding& operator=(const SessionRandomBinding&) = delete;
    // A later binding (a run that started meanwhile) stays.
    ~SessionRandomBinding();

   private:
    friend class AudioLoader;
    SessionRandomBinding(AudioLoader& loader, SessionRandom& random);
    AudioLoader& _loader;
    SessionRandom& _random;
  };
  [[nodiscard]] std::unique_ptr<SessionRandomBinding> bindSessionRandom(SessionRandom& random) {
    return std::unique_ptr<SessionRandomBinding>(new SessionRandomBinding(*this, random));
  }

  // The operator's own recorded messages and spelling words, heard in place of his generated voice where
  // they exist; none (the default): always the generated voice.
  void useOperatorRecordings(std::shared_ptr<const OperatorRecordings> recordings) {
    _recordings = std::move(recordings);
  }
  // The operator's recording of a whole message ("cq", "my-call", …), if he made one.
  [[nodiscard]] std::optional<PcmBuffer> operatorRecording(std::string_view id) const;
  // One of the operator's phrase clips ("CQ.wav"): his recording of that message, else the generated one.
  [[nodiscard]] async::Task<PcmBuffer> loadOperatorClip(std::string clip);
  // A text spelled by the operator: each letter and digit from his spelling words where he recorded them,
  // else from the generated voice.
  [[nodiscard]] async::Task<PcmBuffer> loadOperatorSpelled(std::string text, PhonicType type);

  // Where the bound run's letter-style source stands; 0 without a run.
  [[nodiscard]] std::uint64_t letterStyleDraws() const {
    return _sessionRandom != nullptr ? _sessionRandom->letterStyleDraws() : 0;
  }

  // The clip of one character (its UTF-8 bytes): "Common/PORTABLE.wav" for "/", "Number/7.wav", or a
  // letter directory.
  [[nodiscard]] std::string _charToAudioPath(std::string_view voiceSet, std::string_view character, PhonicType type);

 private:
  // The clip's bytes; absent when it is missing; empty, with a warning, when it cannot be read.
  [[nodiscard]] async::Task<std::optional<std::vector<std::uint8_t>>> _readClip(std::string path);
  [[nodiscard]] async::Task<std::vector<std::uint8_t>> _loadAssetBytes(std::string path);
  [[nodiscard]] std::string _obtainPhonicDirByType(std::string_view voiceSet, std::string_view character,
                                                   PhonicType type);
  [[nodiscard]] int _obtainRandomPhonicType(std::string_view character);

  platform::AssetBundle& _assets;
  // The operator's clips read so far, by path.
  std::map<std::string, PcmBuffer, std::less<>> _operatorClips;
  SessionRandom* _sessionRandom = nullptr;
  std::shared_ptr<const OperatorRecordings> _recordings;
  // Used outside a run, when nothing needs to repeat.
  SessionRandom _unseeded;
};

// The voice set a caller from this DXCC entity speaks with.
[[nodiscard]] std::string obtainAccentByDxccId(std::int64_t dxccId);
// "Global" for the operator's own voice, else the caller's accent.
[[nodiscard]] std::string obtainAssetDir(bool myAudio, std::int64_t dxccId);
namespace detail {
// The one clip tried when `path` is missing: the Global set for Common, Number and ICAO, the same set's
// ICAO letter for Location and Alphabet; none for Global itself.
[[nodiscard]] std::optional<std::string> _fallbackAssetPath(std::string_view path);
}  // namespace detail

}  // namespace voxtrel::audio
