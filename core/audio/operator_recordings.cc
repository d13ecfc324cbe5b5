// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/operator_recordings.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "audio/pcm_to_wav.h"
#include "audio/wav_conversion.h"
#include "common/read_file.h"
#include "logging/log.h"
#include "platform/atomic_file.h"

namespace voxtrel::audio {
namespace {

// Keeps recordings by id, looking at the disk once per id and answering from memory afterwards,
// and prepares captured sound for keeping. _read holds each outcome, including "none", and
// _refused holds the reasons for files that were turned down; _lock guards both maps. Storing and
// clearing touch the file first and then update both maps together. preparedRecording uses none of
// this state: it measures the speech in 10 ms blocks, then writes a trimmed, levelled copy.
constexpr std::size_t kBlock = kSampleRate / 100;
constexpr double kSpeechThreshold = 0.02 * 32768;
constexpr double kSpeechRmsDbfs = -16.0;
constexpr std::size_t kBreath = kSampleRate * 30 / 1000;
constexpr std::size_t kFade = kSampleRate * 5 / 1000;

// Mean square of one block, in squared sample units; the caller must ensure that from + kBlock
// does not pass the end.
double blockEnergy(const PcmBuffer& pcm, std::size_t from) {
  double sum = 0;
  for (std::size_t k = from; k < from + kBlock; ++k)
    sum += static_cast<double>(sampleAt(pcm, k)) * static_cast<double>(sampleAt(pcm, k));
  return sum / static_cast<double>(kBlock);
}

}  // namespace

std::filesystem::path OperatorRecordings::fileOf(std::string_view id) const {
  return _folder / (std::string(id) + ".wav");
}

std::string OperatorRecordings::spellingId(char character) { return "spell/" + std::string(1, character); }

std::optional<PcmBuffer> OperatorRecordings::recording(std::string_view id) const {
  const std::scoped_lock locked(_lock);
  // A kept "none" also answers here, so a file added by hand later is not noticed. The lock is
  // held through the read below, so two callers never load the same file twice.
  if (const auto kept = _read.find(id); kept != _read.end()) return kept->second;
  std::optional<PcmBuffer> pcm;
  const std::filesystem::path file = fileOf(id);
  std::error_code missing;
  // The link itself is examined, not its target: a dangling link counts as present, fails to read
  // and gets a reason, while a plainly absent file stays silent.
  if (std::filesystem::symlink_status(file, missing).type() != std::filesystem::file_type::not_found) {
    std::string reason;
    try {
      const std::string bytes = readWholeFile(file, kMaxRecordingFileBytes);
      pcm = wavToProgramPcm(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
      if (durationSeconds(*pcm) > kMaxRecordingSeconds) {
        reason = "longer than " + std::to_string(static_cast<int>(kMaxRecordingSeconds)) + " s (" +
                 std::to_string(static_cast<int>(durationSeconds(*pcm))) + " s)";
      } else if (pcm->empty()) {
        reason = "no sound in it";
      }
    } catch (const UnreadableFile& error) {
      reason = error.reason();
    } catch (const std::exception& error) {
      reason = error.what();
    }
    if (!reason.empty()) {
      logging::log().warn("own recording not used, the generated voice speaks", "audio",
                          {.fields = {{"file", file.string()}, {"reason", reason}}});
      _refused.insert_or_assign(std::string(id), reason);
      pcm.reset();
    }
  }
  _read.insert_or_assign(std::string(id), pcm);
  return pcm;
}

std::vector<std::string> OperatorRecordings::readAll() const {
  std::vector<std::string> ids;
  for (const auto& message : kOperatorMessages) ids.emplace_back(message.id);
  for (const char character : kSpellingCharacters) ids.push_back(spellingId(character));
  std::vector<std::string> refused;
  for (const auto& id : ids) {
    (void)recording(id);
    // Both calls take the non-recursive _lock themselves, so this method must not hold it. Absent
    // files have no reason and are not listed.
    if (const auto reason = refusal(id)) refused.push_back(id + ".wav: " + *reason);
  }
  return refused;
}

std::optional<std::string> OperatorRecordings::refusal(std::string_view id) const {
  const std::scoped_lock locked(_lock);
  if (const auto reason = _refused.find(id); reason != _refused.end()) return reason->second;
  return std::nullopt;
}

void OperatorRecordings::store(std::string_view id, const PcmBuffer& pcm) {
  const auto wav = pcm16ToWav(pcm);
  // Written before the maps change, so if this throws, the previous recording stays in use.
  platform::writeFileAtomically(fileOf(id), std::string(wav.begin(), wav.end()));
  const std::scoped_lock locked(_lock);
  _read.insert_or_assign(std::string(id), pcm);
  _refused.erase(std::string(id));
}

void OperatorRecordings::clear(std::string_view id) {
  std::error_code ignored;
  std::filesystem::remove(fileOf(id), ignored);
  const std::scoped_lock locked(_lock);
  // Storing "none" rather than erasing the entry spares the next request a look at the disk.
  _read.insert_or_assign(std::string(id), std::nullopt);
  _refused.erase(std::string(id));
}

PcmBuffer preparedRecording(const PcmBuffer& captured) {
  const std::size_t count = sampleCount(captured);
  std::optional<std::size_t> first, last;
  double speechEnergy = 0;
  std::size_t speechBlocks = 0;
  // Only whole blocks are measured; a remainder under 240 samples can survive only as part of the
  // breath after the last speech.
  for (std::size_t from = 0; from + kBlock <= count; from += kBlock) {
    const double energy = blockEnergy(captured, from);
    if (std::sqrt(energy) < kSpeechThreshold) continue;
    if (!first) first = from;
    last = from + kBlock;
    speechEnergy += energy;
    ++speechBlocks;
  }
  if (!first) return {};
  // The comparison keeps the unsigned subtraction from wrapping: speech at 2400 begins the copy at
  // 1680, speech at 480 begins it at 0.
  const std::size_t begin = *first > kBreath ? *first - kBreath : 0;
  const std::size_t end = std::min(count, *last + kBreath);
  // Brings the speech RMS to about 5193. Each counted block has an RMS of at least 655, so the
  // divisor is not zero and the gain stays below 8.
  const double gain =
      std::pow(10.0, kSpeechRmsDbfs / 20.0) * 32768.0 / std::sqrt(speechEnergy / static_cast<double>(speechBlocks));
  const double ceiling = std::pow(10.0, -1.0 / 20.0) * 32768.0;
  PcmBuffer out((end - begin) * 2);
  const std::size_t length = end - begin;
  for (std::size_t k = 0; k < length; ++k) {
    // Nearly linear for small values and bent towards the ceiling of about 29,204 for large ones:
    // 5193 becomes about 5139, and 60,000 about 28,260.
    double value = ceiling * std::tanh(sampleAt(captured, begin + k) * gain / ceiling);
    if (k < kFade) value *= static_cast<double>(k) / static_cast<double>(kFade);
    // Falls from 119/120 to 0 on the last sample. At least one block of 240 samples is kept, so
    // the two 120-sample fades never overlap.
    if (length - k <= kFade) value *= static_cast<double>(length - k - 1) / static_cast<double>(kFade);
    setSample(out, k, clampToSample(value));
  }
  return out;
}

}  // namespace voxtrel::audio
