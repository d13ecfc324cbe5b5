#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

TEST(VoiceTreeAssetTest, EveryClipIsThereInTheProgramsFormat) {
  for (const auto& set : kSets) {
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
        EXPECT_NEAR(peakDb, -3.0, 0.5) << path;
        EXPECT_GT(durationSeconds(pcm), 0.1) << path;
        EXPECT_LT(durationSeconds(pcm), 2.5) << path;
      }
    }
  }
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
