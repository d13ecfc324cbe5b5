// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/pcm.h"

namespace voxtrel::audio {

// One message the operator can record, by the id its file and key binding use, with the phrase clip of the
// generated voice it stands in for (none for the messages made of spelled words).
struct OperatorMessage {
  std::string_view id;
  std::string_view label;
  std::string_view clip;
};

inline constexpr std::array<OperatorMessage, 9> kOperatorMessages{{
    {"cq", "CQ (with your call)", "CQ.wav"},
    {"exchange", "Exchange", "EXCH.wav"},
    {"tu", "TU", "TU_QRZ.wav"},
    {"my-call", "My call", ""},
    {"before", "B4", "BEFORE.wav"},
    {"again", "AGN", "AGN.wav"},
    {"no-copy", "NIL", "NO_COPY.wav"},
    {"nr", "NR?", "NR.wav"},
    {"call", "CALL?", "CALL.wav"},
}};

// The 36 characters spoken from spelling words: letters and digits.
inline constexpr std::string_view kSpellingCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The longest recording a message may be: a CQ, an exchange or a spelling word is said in a few seconds,
// and a long file (a whole contest recorded by mistake) would hold the frequency for minutes.
inline constexpr double kMaxRecordingSeconds = 15.0;
// The largest file read as a recording: 15 s at the richest format a sound editor writes (192 kHz, stereo,
// 32-bit) with room for its other chunks. A larger file is refused unread.
inline constexpr std::size_t kMaxRecordingFileBytes = 24 * 1024 * 1024;

// The operator's own voice keyer: his recorded messages and spelling words as WAV files in one folder
// ("cq.wav", …, and "spell/A.wav", …), each written whole or not at all (24,000 Hz mono 16-bit; any PCM
// WAV a sound editor writes is read and converted). What is read is kept until it changes; a file that
// cannot be used (not a regular file, too large or too long, not PCM audio) counts as not recorded, and
// why is kept for the notice at start.
class OperatorRecordings {
 public:
  explicit OperatorRecordings(std::filesystem::path folder) : _folder(std::move(folder)) {}

  [[nodiscard]] const std::filesystem::path& folder() const { return _folder; }
  // A message id, or "spell/" and a character.
  [[nodiscard]] std::filesystem::path fileOf(std::string_view id) const;
  [[nodiscard]] static std::string spellingId(char character);

  // Reads the file the first time it is asked for: call off the main loop until `readAll` has run.
  [[nodiscard]] std::optional<PcmBuffer> recording(std::string_view id) const;
  // Reads every message and spelling word; what could not be used, one line each ("cq.wav: not a regular
  // file").
  [[nodiscard]] std::vector<std::string> readAll() const;
  // Why the file of a message read so far is not used; none when it is, or when there is none.
  [[nodiscard]] std::optional<std::string> refusal(std::string_view id) const;
  // Raises std::runtime_error when the file cannot be written; the old one then stays.
  void store(std::string_view id, const PcmBuffer& pcm);
  void clear(std::string_view id);

 private:
  std::filesystem::path _folder;
  mutable std::mutex _lock;
  mutable std::map<std::string, std::optional<PcmBuffer>, std::less<>> _read;
  mutable std::map<std::string, std::string, std::less<>> _refused;
};

// A recording as a message is kept: leading and trailing silence trimmed (a breath of it left), brought to
// the callers' speech loudness (-16 dBFS RMS over the speech, peaks held softly under -1 dBFS) and faded in
// and out over 5 ms. Empty when nothing in it rises above the noise.
[[nodiscard]] PcmBuffer preparedRecording(const PcmBuffer& captured);

}  // namespace voxtrel::audio
