// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <filesystem>

#include "audio/wav_to_pcm.h"
#include "common/text_parsing.h"
#include "platform/file_asset_bundle.h"
#include "support/temp_dir.h"

namespace voxtrel::audio {
namespace {

const platform::FileAssetBundle& shippedAssets() {
  static const platform::FileAssetBundle assets(VOXTREL_ASSETS_DIR);
  return assets;
}

std::vector<std::string> clipNames(const std::string& kind) {
  if (kind == "Common") {
    return {"CQ",       "EXCH", "5_9", "ROGER_YOU_ARE_59", "NR", "TU_QRZ", "AGN", "BEFORE", "NO_COPY",
            "PORTABLE", "CALL", "NO",  "CORRECTION"};
  }
  if (kind == "Number") return {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  if (kind == "Name") {
    // Every first name a caller may send, each said as a word.
    std::vector<std::string> names;
    for (const auto& line : splitLines(
             voxtrel::testing::readFile(std::filesystem::path(VOXTREL_ASSETS_DIR) / "names" / "first_names.txt"))) {
      if (!line.empty() && line.front() != '#') names.push_back(line);
    }
    return names;
  }
  const std::string letters = kind == "Alphabet" ? "DEGHKOPST" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> names;
  for (char c : letters) names.emplace_back(1, c);
  return names;
}

std::vector<std::string> kindsOf(const std::string& set) {
  if (set == "Global") return {"Common", "Number", "ICAO", "Name"};
  return {"Common", "Number", "ICAO", "Location", "Alphabet", "Name"};
}

const std::vector<std::string> kSets{"Global", "JP",   "RU",   "UK",    "US",    "IN",    "Ned",   "Sally",
                                     "Milan",  "Petr", "Dita", "Greta", "Mikko", "Liisa", "Paolo", "Ona"};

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

// Whether a clip starts or ends mid-sound: the 20 ms just inside its 5 ms fade within 6 dB of its speech
// loudness. Joined to the next clip, such an edge is a click.
struct Edges {
  bool start = false;
  bool end = false;
};

Edges edgesAtSpeechLevel(const PcmBuffer& pcm) {
  constexpr std::size_t kFade = 120;
  constexpr std::size_t kWindow = 480;
  const std::size_t count = sampleCount(pcm);
  if (count < 2 * (kFade + kWindow)) return {};
  SpeechEnergy speech;
  speech.add(pcm);
  const auto levelDb = [&](std::size_t from) {
    double energy = 0;
    for (std::size_t i = from; i < from + kWindow; ++i) energy += std::pow(sampleAt(pcm, i), 2);
    return 10 * std::log10(energy / kWindow / (32768.0 * 32768.0) + 1e-20);
  };
  return {.start = levelDb(kFade) >= speech.dbfs() - 6.0,
          .end = levelDb(count - kFade - kWindow) >= speech.dbfs() - 6.0};
}

// The check itself: a tone cut off at full level is caught at both edges, a faded one at neither.
TEST(VoiceTreeAssetTest, AClipCutOffAtSpeechLevelIsCaught) {
  PcmBuffer tone(2 * 4800);
  for (std::size_t i = 0; i < sampleCount(tone); ++i) {
    setSample(tone, i, clampToSample(8000 * std::sin(static_cast<double>(i) * 0.2)));
  }
  const Edges cut = edgesAtSpeechLevel(tone);
  EXPECT_TRUE(cut.start);
  EXPECT_TRUE(cut.end);
  PcmBuffer faded = tone;
  for (std::size_t k = 0; k < 1440; ++k) {
    const double gain = std::pow(std::sin(1.5707963 * static_cast<double>(k) / 1440), 2);
    setSample(faded, k, clampToSample(sampleAt(tone, k) * gain));
    setSample(faded, sampleCount(tone) - 1 - k, clampToSample(sampleAt(tone, sampleCount(tone) - 1 - k) * gain));
  }
  const Edges eased = edgesAtSpeechLevel(faded);
  EXPECT_FALSE(eased.start);
  EXPECT_FALSE(eased.end);
}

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
        const Edges edges = edgesAtSpeechLevel(pcm);
        EXPECT_FALSE(edges.start) << path << ": starts at speech level";
        EXPECT_FALSE(edges.end) << path << ": ends at speech level";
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
