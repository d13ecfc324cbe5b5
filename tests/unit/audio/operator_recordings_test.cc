// The operator's own voice keyer: a recording trimmed and levelled as the callers' clips are, stored whole,
// and spoken in place of the generated voice only where it exists.
#include "audio/operator_recordings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "audio/audio_loader.h"
#include "audio/pcm_to_wav.h"
#include "support/audio_measures.h"
#include "support/memory_assets.h"
#include "support/pcm_fixtures.h"
#include "support/run_task.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::audio {
namespace {

PcmBuffer joined(std::initializer_list<PcmBuffer> parts) {
  PcmBuffer all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Level of the whole buffer against 32768, so -16 dBFS is an RMS of about 5193. An empty buffer
// would divide zero by zero and give NaN.
double rmsDbfs(const PcmBuffer& pcm) {
  double sum = 0;
  for (std::size_t k = 0; k < sampleCount(pcm); ++k) sum += std::pow(sampleAt(pcm, k), 2.0);
  return 20 * std::log10(std::sqrt(sum / static_cast<double>(sampleCount(pcm))) / 32768.0);
}

TEST(OperatorRecordingsTest, ARecordingIsTrimmedAndBroughtToTheCallersLoudness) {
  struct Case {
    const char* name;
    PcmBuffer captured;
    double keptSeconds;  // 0: nothing to keep
  };
  // At 24 kHz the first case keeps 0.5 s of speech plus 30 ms on both sides, 0.56 s; the second
  // has silence only after it, 0.8 + 0.03 = 0.83 s. Their sines sit near -30 and -4 dBFS, so one
  // has to come up and the other down.
  const std::vector<Case> cases{
      {"quiet speech between long silences",
       joined({voxtrel::testing::tone(12000, 0), voxtrel::testing::sine(440, 1500, 0.5),
               voxtrel::testing::tone(24000, 0)}),
       0.56},
      {"loud speech at once", joined({voxtrel::testing::sine(300, 30000, 0.8), voxtrel::testing::tone(2400, 0)}), 0.83},
      {"only room noise", voxtrel::testing::sine(200, 200, 1.0), 0.0},
      {"nothing", {}, 0.0},
  };
  for (const auto& c : cases) {
    const PcmBuffer kept = preparedRecording(c.captured);
    // Zero is a literal from the table, so the exact comparison holds. The continue below keeps
    // the level and first-sample checks off an empty buffer.
    if (c.keptSeconds == 0.0) {
      EXPECT_TRUE(kept.empty()) << c.name;
      continue;
    }
    // The speech and a breath of silence either side (30 ms) where there was some, no more.
    EXPECT_NEAR(durationSeconds(kept), c.keptSeconds, 0.011) << c.name;
    // The silent margins count here too: 0.5 s of speech within 0.56 s reads about 0.5 dB below
    // the speech alone, inside the 1 dB allowed.
    EXPECT_NEAR(rmsDbfs(kept), -16.0, 1.0) << c.name;
    EXPECT_EQ(sampleAt(kept, 0), 0) << c.name << ": faded in";
  }
}

TEST(OperatorRecordingsTest, StoredWholeReadBackAndClearedAndAnUnreadableFileIsNotARecording) {
  voxtrel::testing::TempDir folder;
  OperatorRecordings recordings(folder.path() / "voice");
  // The voice folder does not exist yet, and that must read as no recording rather than as an
  // error.
  EXPECT_EQ(recordings.recording("cq"), std::nullopt);
  const PcmBuffer cq = voxtrel::testing::sine(500, 8000, 0.3);
  recordings.store("cq", cq);
  recordings.store(OperatorRecordings::spellingId('K'), cq);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "voice" / "cq.wav"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "voice" / "spell" / "K.wav"));
  // Another reader of the same folder sees the files as written.
  EXPECT_EQ(OperatorRecordings(folder.path() / "voice").recording("cq"), cq);
  recordings.clear("cq");
  EXPECT_EQ(recordings.recording("cq"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "voice" / "cq.wav"));
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the next line reads it.
  std::ofstream(folder.path() / "voice" / "tu.wav") << "not a wav";
  EXPECT_EQ(OperatorRecordings(folder.path() / "voice").recording("tu"), std::nullopt);
}

// Each generated clip is ten samples of its own constant, 1 to 4, and the recordings are five
// samples of 9 or 7, so a result's length and values tell where it came from.
class OperatorVoiceTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  OperatorVoiceTest() {
    assets.add("voice/Global/Common/CQ.wav", asWav(voxtrel::testing::tone(10, 1)));
    assets.add("voice/Global/Common/NO_COPY.wav", asWav(voxtrel::testing::tone(10, 2)));
    assets.add("voice/Global/ICAO/K.wav", asWav(voxtrel::testing::tone(10, 3)));
    assets.add("voice/Global/Number/1.wav", asWav(voxtrel::testing::tone(10, 4)));
  }
  static std::string asWav(const PcmBuffer& pcm) {
    const auto wav = pcm16ToWav(pcm);
    return {wav.begin(), wav.end()};
  }

  voxtrel::testing::TempDir folder;
  voxtrel::testing::MemoryAssets assets;
  AudioLoader loader{assets};
};

TEST_F(OperatorVoiceTest, HisRecordingsSpeakWhereTheyExistAndTheGeneratedVoiceElsewhere) {
  auto recordings = std::make_shared<OperatorRecordings>(folder.path());
  const PcmBuffer mine = voxtrel::testing::tone(5, 9);
  recordings->store("cq", mine);
  recordings->store(OperatorRecordings::spellingId('K'), voxtrel::testing::tone(5, 7));
  // Without recordings in use, the generated voice.
  EXPECT_EQ(voxtrel::testing::runTask(loop, loader.loadOperatorClip("CQ.wav")), voxtrel::testing::tone(10, 1));
  // CQ.wav has already been loaded as the generated voice, so the switch must also reach a clip
  // asked for earlier.
  loader.useOperatorRecordings(recordings);
  EXPECT_EQ(voxtrel::testing::runTask(loop, loader.loadOperatorClip("CQ.wav")), mine);
  EXPECT_EQ(voxtrel::testing::runTask(loop, loader.loadOperatorClip("NO_COPY.wav")), voxtrel::testing::tone(10, 2))
      << "a message not recorded falls back";
  // The lower-case k has to find the recording stored under K. The parts follow without a gap: 5
  // samples of 7, then 10 of 4.
  EXPECT_EQ(voxtrel::testing::runTask(loop, loader.loadOperatorSpelled("k1", PhonicType::standard)),
            joined({voxtrel::testing::tone(5, 7), voxtrel::testing::tone(10, 4)}))
      << "his K, the generated 1";
  EXPECT_EQ(loader.operatorRecording("cq"), mine);
  EXPECT_EQ(loader.operatorRecording("my-call"), std::nullopt);
}

}  // namespace
}  // namespace voxtrel::audio
