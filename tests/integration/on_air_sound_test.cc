// SPDX-License-Identifier: GPL-3.0-or-later
// On-air sound as the operator hears it, measured on voxtrel-sim's mix: the receiver's band, the same
// sound for the same seeds, callers in their own pitch, and QRM where the difficulty calls for it.
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "audio/pcm.h"
#include "contest_run/world/caller_voice.h"
#include "audio/wav_to_pcm.h"
#include "integration/sim_runner.h"
#include "support/loaded_dxcc.h"
#include "support/audio_measures.h"
#include "support/temp_dir.h"
#include "training/training_run_event.h"

namespace voxtrel {
namespace {
using testing::reviewOf;
using testing::runSim;

struct Heard {
  audio::PcmBuffer mix;
  std::vector<training::TrainingRunEvent> events;
  std::string log;
};

// A run of voxtrel-sim in a profile of its own, and what it left: the mix, the callers served and the log.
Heard simulate(const testing::TempDir& profile, const std::string& options) {
  const auto wav = profile / "run.wav";
  reviewOf(runSim("--profile " + profile.path().string() + " --audio-out " + wav.string() + " " + options));
  const std::string bytes = testing::readFile(wav);
  Heard heard{.mix = audio::detail::_wavToPcm(std::vector<std::uint8_t>(bytes.begin(), bytes.end())),
              .log = testing::readFile(profile / "log" / "latest.log")};
  SQLite::Database database((profile / "db" / "voxtrel_database.sqlite").string());
  SQLite::Statement select(database, "SELECT payload FROM event_log_table ORDER BY id");
  while (select.executeStep())
    heard.events.push_back(training::TrainingRunEvent::decode(select.getColumn(0).getString()));
  return heard;
}

double peak(const audio::PcmBuffer& pcm) {
  int loudest = 0;
  for (std::size_t i = 0; i < audio::sampleCount(pcm); ++i)
    loudest = std::max(loudest, std::abs(int(audio::sampleAt(pcm, i))));
  return loudest;
}

TEST(OnAirSoundTest, TheAirComesThroughAReceiverAndTheSameSeedsSoundTheSame) {
  testing::TempDir first, second, plain;
  const std::string options = "--minutes 2 --question-seed 12 --difficulty standard";
  const Heard onAir = simulate(first, options + " --on-air");
  const Heard again = simulate(second, options + " --on-air");
  EXPECT_EQ(onAir.mix, again.mix) << "the same seeds give the same sound, sample for sample";
  EXPECT_EQ(onAir.mix.size(), 2U * 2 * 60 * audio::kSampleRate);
  const double low = testing::energyShare(onAir.mix, 0.0, 250.0);
  const double high = testing::energyShare(onAir.mix, 3200.0, audio::kSampleRate / 2.0);
  EXPECT_LT(low, 0.05);
  EXPECT_LT(high, 0.05);
  EXPECT_LT(peak(onAir.mix), 32767.0) << "nothing clips";
  // Without the option the voices keep their full band, as they always had.
  const Heard off = simulate(plain, options);
  EXPECT_GT(testing::energyShare(off.mix, 0.0, 250.0), 3 * low);
}

// Callers of one country each in his own pitch: measured at the start of each caller's first
// transmission, from the run's record of when it started.
TEST(OnAirSoundTest, CallersOfOneVoiceSetEachSpeakInTheirOwnPitch) {
  const auto pitchesBySet = [](const Heard& heard) {
    std::map<std::string, std::vector<double>> pitches;
    for (const auto& event : heard.events) {
      if (event.type != "answer" || !event.heardAtMs) continue;
      const auto from = static_cast<std::size_t>(*event.heardAtMs) * audio::kSampleRate / 1000;
      const std::size_t length = audio::kSampleRate;
      if (from + length > audio::sampleCount(heard.mix)) continue;
      const audio::PcmBuffer window(heard.mix.begin() + static_cast<std::ptrdiff_t>(2 * from),
                                    heard.mix.begin() + static_cast<std::ptrdiff_t>(2 * (from + length)));
      const double pitch = testing::fundamentalHz(window);
      if (pitch == 0.0) continue;
      const std::string set = contest_run::voiceSetOfCall(testing::loadedDxcc(), event.callsign);
      pitches[set].push_back(pitch);
    }
    return pitches;
  };
  const auto widestSpreadInSemitones = [](const std::map<std::string, std::vector<double>>& pitches) {
    double widest = 0.0;
    for (const auto& [set, values] : pitches) {
      if (values.size() < 3) continue;
      const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
      widest = std::max(widest, 12.0 * std::log2(*highest / *lowest));
    }
    return widest;
  };
  testing::TempDir onAirProfile, offProfile;
  const std::string options = "--minutes 4 --question-seed 21 --difficulty beginner --reaction-ms 200";
  const double onAir = widestSpreadInSemitones(pitchesBySet(simulate(onAirProfile, options + " --on-air")));
  const double off = widestSpreadInSemitones(pitchesBySet(simulate(offProfile, options)));
  EXPECT_GE(onAir, 5.0);
  EXPECT_LT(off, onAir - 2.0) << "without the option a set's callers share its one voice";
}

// Heard in the mix's log and kept in the run's event log beside the callers, with when it was heard.
TEST(OnAirSoundTest, QrmIsHeardAtStandardAndNotAtBeginner) {
  const auto qrmCount = [](const Heard& heard) {
    std::size_t logged = 0;
    for (std::size_t at = heard.log.find("QRM heard"); at != std::string::npos;
         at = heard.log.find("QRM heard", at + 1))
      ++logged;
    const auto recorded =
        static_cast<std::size_t>(std::count_if(heard.events.begin(), heard.events.end(), [](const auto& event) {
          return event.type == "qrm" && event.heardAtMs;
        }));
    EXPECT_EQ(recorded, logged);
    return logged;
  };
  testing::TempDir standard, beginner, standardOff;
  EXPECT_GE(qrmCount(simulate(standard, "--minutes 3 --question-seed 9 --difficulty standard --on-air")), 3U);
  EXPECT_EQ(qrmCount(simulate(beginner, "--minutes 3 --question-seed 9 --difficulty beginner --on-air")), 0U);
  EXPECT_EQ(qrmCount(simulate(standardOff, "--minutes 3 --question-seed 9 --difficulty standard")), 0U);
}

}  // namespace
}  // namespace voxtrel
