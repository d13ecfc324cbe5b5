#include "audio/operator_recordings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "audio/pcm_to_wav.h"
#include "audio/wav_to_pcm.h"
#include "logging/log.h"
#include "platform/atomic_file.h"

namespace voxtrel::audio {
namespace {

constexpr std::size_t kBlock = kSampleRate / 100;
constexpr double kSpeechThreshold = 0.02 * 32768;
constexpr double kSpeechRmsDbfs = -16.0;
constexpr std::size_t kBreath = kSampleRate * 30 / 1000;
constexpr std::size_t kFade = kSampleRate * 5 / 1000;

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
  if (const auto kept = _read.find(id); kept != _read.end()) return kept->second;
  std::optional<PcmBuffer> pcm;
  const std::filesystem::path file = fileOf(id);
  std::ifstream in(file, std::ios::binary);
  if (in) {
    try {
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      pcm = detail::_wavToPcm(bytes);
      if (pcm->size() % 2 != 0) pcm->pop_back();
      if (pcm->empty()) pcm.reset();
    } catch (const std::exception& error) {
      logging::log().warn("own recording unreadable, the generated voice speaks", "audio",
                          {.error = error, .fields = {{"file", file.string()}}});
      pcm.reset();
    }
  }
  _read.insert_or_assign(std::string(id), pcm);
  return pcm;
}

void OperatorRecordings::store(std::string_view id, const PcmBuffer& pcm) {
  const auto wav = pcm16ToWav(pcm);
  platform::writeFileAtomically(fileOf(id), std::string(wav.begin(), wav.end()));
  const std::scoped_lock locked(_lock);
  _read.insert_or_assign(std::string(id), pcm);
}

void OperatorRecordings::clear(std::string_view id) {
  std::error_code ignored;
  std::filesystem::remove(fileOf(id), ignored);
  const std::scoped_lock locked(_lock);
  _read.insert_or_assign(std::string(id), std::nullopt);
}

PcmBuffer preparedRecording(const PcmBuffer& captured) {
  const std::size_t count = sampleCount(captured);
  std::optional<std::size_t> first, last;
  double speechEnergy = 0;
  std::size_t speechBlocks = 0;
  for (std::size_t from = 0; from + kBlock <= count; from += kBlock) {
    const double energy = blockEnergy(captured, from);
    if (std::sqrt(energy) < kSpeechThreshold) continue;
    if (!first) first = from;
    last = from + kBlock;
    speechEnergy += energy;
    ++speechBlocks;
  }
  if (!first) return {};
  const std::size_t begin = *first > kBreath ? *first - kBreath : 0;
  const std::size_t end = std::min(count, *last + kBreath);
  const double gain =
      std::pow(10.0, kSpeechRmsDbfs / 20.0) * 32768.0 / std::sqrt(speechEnergy / static_cast<double>(speechBlocks));
  const double ceiling = std::pow(10.0, -1.0 / 20.0) * 32768.0;
  PcmBuffer out((end - begin) * 2);
  const std::size_t length = end - begin;
  for (std::size_t k = 0; k < length; ++k) {
    double value = ceiling * std::tanh(sampleAt(captured, begin + k) * gain / ceiling);
    if (k < kFade) value *= static_cast<double>(k) / static_cast<double>(kFade);
    if (length - k <= kFade) value *= static_cast<double>(length - k - 1) / static_cast<double>(kFade);
    setSample(out, k, clampToSample(value));
  }
  return out;
}

}  // namespace voxtrel::audio
