#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <filesystem>

#include "audio/wav_to_pcm.h"
#include "platform/file_asset_bundle.h"

namespace voxtrel::audio {
namespace {

const platform::FileAssetBundle& shippedAssets() {
  static const platform::FileAssetBundle assets(VOXTREL_ASSETS_DIR);
  return assets;
}

std::vector<std::string> clipNames(const std::string& kind) {
  if (kind == "Common") {
    return {"CQ", "EXCH", "5_9", "ROGER_YOU_ARE_59", "NR", "TU_QRZ", "AGN", "BEFORE", "NO_COPY", "PORTABLE"};
  }
  if (kind == "Number") return {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const std::string letters = kind == "Alphabet" ? "DEGHKOPST" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> names;
  for (char c : letters) names.emplace_back(1, c);
  return names;
}

std::vector<std::string> kindsOf(const std::string& set) {
  if (set == "Global") return {"Common", "Number", "ICAO"};
  return {"Common", "Number", "ICAO", "Location", "Alphabet"};
}

const std::vector<std::string> kSets{"Global", "JP", "RU", "UK", "US", "IN"};

// The loudness of speech: the mean energy of the 10 ms blocks above 2 % of full scale, in dBFS.
struct SpeechEnergy {
  double sum = 0;
  std::size_t blocks = 0;

  void add(const PcmBuffer& pcm) {
    constexpr std::size_t kBlock = 240;
    for (std::size_t start = 0; start + kBlock <= sampleCount(pcm); start += kBlock) {
      double energy = 0;
      for (std::size_t i = start; i < start + kBlock; ++i) energy += std::pow(sampleAt(pcm, i), 2);
      energy /= kBlock;
      if (std::sqrt(energy) < 0.02 * 32768) continue;
      sum += energy;
      ++blocks;
    }
  }
  [[nodiscard]] double dbfs() const { return 10 * std::log10(sum / static_cast<double>(blocks) / (32768.0 * 32768.0)); }
};

TEST(VoiceTreeAssetTest, EveryClipIsThereInTheProgramsFormatAndTheSetsAreEquallyLoud) {
  std::vector<double> loudness;
  for (const auto& set : kSets) {
    SpeechEnergy speech;
    for (const auto& kind : kindsOf(set)) {
      for (const auto& name : clipNames(kind)) {
        const std::string path = "voice/" + set + "/" + kind + "/" + name + ".wav";
        std::vector<std::uint8_t> wav;
        ASSERT_NO_THROW(wav = shippedAssets().loadNow(path)) << path;
        ASSERT_GE(wav.size(), 44U) << path;
        // A plain header: fmt chunk of 16 bytes, PCM, mono, 24 kHz, 16-bit, data at byte 36.
        EXPECT_EQ(std::memcmp(wav.data() + 12, "fmt \x10\0\0\0\x01\0\x01\0\xc0\x5d\0\0", 16), 0) << path;
        EXPECT_EQ(wav[34], 16) << path;
        EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0) << path;
        const auto pcm = detail::_wavToPcm(wav);
        int peak = 0;
        for (std::size_t i = 0; i < sampleCount(pcm); ++i) peak = std::max(peak, std::abs(int(sampleAt(pcm, i))));
        const double peakDb = 20 * std::log10(peak / 32768.0);
        EXPECT_LE(peakDb, -0.9) << path << ": clipped";
        EXPECT_GE(peakDb, -12.0) << path << ": too quiet";
        EXPECT_GT(durationSeconds(pcm), 0.1) << path;
        EXPECT_LT(durationSeconds(pcm), 2.5) << path;
        speech.add(pcm);
      }
    }
    loudness.push_back(speech.dbfs());
  }
  // Matched by how loud the speech is, not by its peaks: no set stands out from another by more than 1 dB.
  const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_LE(*loudest - *quietest, 1.0) << "quietest " << *quietest << " dBFS, loudest " << *loudest << " dBFS";
}

TEST(VoiceTreeAssetTest, SpelledCallsignsHaveAnOnAirPace) {
  for (const auto& set : kSets) {
    double seconds = 0;
    for (const char* clip : {"ICAO/J", "ICAO/A", "Number/1", "ICAO/X", "ICAO/Y", "ICAO/Z"}) {
      seconds += durationSeconds(detail::_wavToPcm(shippedAssets().loadNow("voice/" + set + "/" + clip + ".wav")));
    }
    if (set == "Global") continue;  // the operator's own voice is not a caller
    EXPECT_GE(seconds, 2.0) << set;
    EXPECT_LE(seconds, 3.5) << set;
  }
}

}  // namespace
}  // namespace voxtrel::audio
