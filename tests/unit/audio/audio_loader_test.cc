// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/audio_loader.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "audio/pcm_to_wav.h"
#include "audio/wav_to_pcm.h"
#include "common/utf8.h"
#include "support/scoped_logger.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::audio {
namespace {
using voxtrel::testing::runTask;

// An asset bundle in memory whose clips are one sample each, the sample naming the clip; it also
// records every path asked for.
class RecordingAssets final : public platform::AssetBundle {
 public:
  // The id is the number of clips held so far plus one, so the first clip is 1, the second 2. Ids
  // stay distinct only while each path is added once. The zero is the high byte of the 16-bit
  // little-endian sample.
  void add(const std::string& path) { add(path, PcmBuffer{static_cast<std::uint8_t>(_files.size() + 1), 0}); }
  void add(const std::string& path, PcmBuffer pcm) { _files[path] = std::move(pcm); }
  // Gives the low byte of the clip's first sample, and throws for a path that was never added.
  std::uint8_t idOf(const std::string& path) const { return _files.at(path).at(0); }

  // The path is recorded before any check, so requested also lists misses, in the order they were
  // tried. A path marked unreadable fails as such even if a clip is stored under it. Whatever is
  // found goes out as a WAV file, so the loader's own parsing is exercised too.
  async::Task<std::vector<std::uint8_t>> load(std::string path) override {
    requested.push_back(path);
    if (unreadable.contains(path)) throw platform::AssetReadError("Is a directory: " + path);
    const auto found = _files.find(path);
    if (found == _files.end()) throw platform::AssetNotFoundError("Asset not found: " + path);
    co_return pcm16ToWav(found->second);
  }

  std::vector<std::string> requested;
  std::set<std::string> unreadable;

 private:
  std::map<std::string, PcmBuffer> _files;
};

class AudioLoaderTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // Clears the log first so that logOutput holds the lines of this one request. If the load
  // throws, logOutput keeps its earlier text.
  PcmBuffer load(const std::string& set, AudioPayload payload) {
    logged.clear();
    auto pcm = runTask(loop, loader.loadAudio(set, std::move(payload)));
    logOutput = logged.text();
    return pcm;
  }

  voxtrel::testing::ScopedLogger logged;
  // Stands before loader, which is constructed from it.
  RecordingAssets assets;
  AudioLoader loader{assets};
  std::string logOutput;
};

TEST_F(AudioLoaderTest, SpellsInOrderAndFallsBackToTheGlobalSet) {
  for (const char* path : {"voice/Global/ICAO/K.wav", "voice/Global/ICAO/A.wav", "voice/Global/ICAO/B.wav",
                           "voice/Global/ICAO/C.wav", "voice/Global/Number/1.wav"}) {
    assets.add(path);
  }
  const auto pcm = load("US", CallsignPayload{"K1ABC", PhonicType::standard});
  // Each of the five characters is tried in the US set and then in Global before the next one is
  // begun, which makes ten requests. The digit goes to the Number folder, not to ICAO.
  EXPECT_EQ(assets.requested,
            (std::vector<std::string>{"voice/US/ICAO/K.wav", "voice/Global/ICAO/K.wav", "voice/US/Number/1.wav",
                                      "voice/Global/Number/1.wav", "voice/US/ICAO/A.wav", "voice/Global/ICAO/A.wav",
                                      "voice/US/ICAO/B.wav", "voice/Global/ICAO/B.wav", "voice/US/ICAO/C.wav",
                                      "voice/Global/ICAO/C.wav"}));
  // Five clips of one two-byte sample each. Byte 0 belongs to K and byte 2 to the digit, so the
  // audio follows the spelling.
  ASSERT_EQ(pcm.size(), 10U);
  EXPECT_EQ(pcm[0], assets.idOf("voice/Global/ICAO/K.wav"));
  EXPECT_EQ(pcm[2], assets.idOf("voice/Global/Number/1.wav"));
  EXPECT_NE(
      logOutput.find(R"(msg="audio asset missing, using fallback" path="US/ICAO/K.wav" fallback="Global/ICAO/K.wav")"),
      std::string::npos);
}

TEST_F(AudioLoaderTest, OwnVoiceAlwaysUsesIcaoLetters) {
  assets.add("voice/Global/ICAO/D.wav");
  (void)load("Global", CallsignPayload{"d", PhonicType::location});
  // The location style is overridden and the lower-case letter is raised to D. There is a single
  // request, as the clip is found at once.
  EXPECT_EQ(assets.requested, std::vector<std::string>{"voice/Global/ICAO/D.wav"});
}

TEST_F(AudioLoaderTest, StrokeIsSpokenAsPortable) {
  assets.add("voice/Global/Common/PORTABLE.wav");
  const auto pcm = load("JP", CallsignPayload{"/", PhonicType::standard});
  // The stroke maps to a Common clip, not to a letter, and takes the same way from the chosen set
  // to Global.
  EXPECT_EQ(assets.requested,
            (std::vector<std::string>{"voice/JP/Common/PORTABLE.wav", "voice/Global/Common/PORTABLE.wav"}));
  EXPECT_EQ(pcm.size(), 2U);
}

TEST_F(AudioLoaderTest, MissingClipsContributeNothingAndAreLogged) {
  // A space is not filtered out: it is looked up like a letter, misses in both sets and adds no
  // audio, without failing the request.
  const auto pcm = load("RU", CallsignPayload{" ", PhonicType::standard});
  EXPECT_TRUE(pcm.empty());
  EXPECT_NE(logOutput.find(R"(msg="audio asset and fallback missing" path="RU/ICAO/ .wav")"), std::string::npos);
  (void)load("Global", CommonPayload{"NOPE.wav"});
  // A miss in Global has nowhere left to go, so it gets its own message, at error level, with no
  // fallback in it.
  EXPECT_NE(logOutput.find(R"(ERROR audio     msg="audio asset missing" path="Global/Common/NOPE.wav")"),
            std::string::npos);
}

TEST_F(AudioLoaderTest, UnreadableClipIsSkippedWithAWarningAndTheRestIsSpoken) {
  assets.add("voice/Global/ICAO/K.wav");
  assets.add("voice/Global/Number/1.wav");
  // What a NUL byte in a pool line does: the clip's path names a folder.
  assets.unreadable.insert(std::string("voice/US/ICAO/\0.wav", 19));
  // The literal is split after the NUL because "\01" would be read as one octal escape. The length
  // 3 is given because a plain C string would end at the NUL.
  const auto pcm = load("US", CallsignPayload{std::string("K\0"
                                                          "1",
                                                          3),
                                              PhonicType::standard});
  // Two bytes each for K and 1. The unreadable clip in between adds nothing and does not end the
  // spelling.
  ASSERT_EQ(pcm.size(), 4U);
  EXPECT_EQ(pcm[0], assets.idOf("voice/Global/ICAO/K.wav"));
  EXPECT_EQ(pcm[2], assets.idOf("voice/Global/Number/1.wav"));
  EXPECT_NE(logOutput.find(R"(WARN  audio     msg="audio asset unreadable, skipped")"), std::string::npos) << logOutput;
  EXPECT_NE(logOutput.find("Is a directory"), std::string::npos);
}

TEST_F(AudioLoaderTest, ClipsAreJoinedByWholeSamples) {
  // The first clip's data has a stray third byte; the second clip must still start on a sample.
  assets.add("voice/US/ICAO/A.wav", PcmBuffer{0x11, 0x22, 0x33});
  assets.add("voice/US/ICAO/B.wav", PcmBuffer{0x44, 0x55});
  const auto pcm = load("US", CallsignPayload{"AB", PhonicType::standard});
  // The odd byte 0x33 is dropped. Joined as it came, it would pair with 0x44 and put every later
  // sample out of step by one byte.
  EXPECT_EQ(pcm, (PcmBuffer{0x11, 0x22, 0x44, 0x55}));
}

TEST_F(AudioLoaderTest, SpellsByCharacterNotByByte) {
  assets.add("voice/US/ICAO/Ä.wav");
  assets.add("voice/US/Number/5.wav");
  const auto pcm = load("US", CallsignPayload{"Ä5\xFF", PhonicType::standard});
  // The two-byte letter Ä makes one request, not two. The byte 0xFF is not valid UTF-8 and is
  // passed on as a character of its own, which is then missing in both sets.
  EXPECT_EQ(assets.requested, (std::vector<std::string>{"voice/US/ICAO/Ä.wav", "voice/US/Number/5.wav",
                                                        "voice/US/ICAO/\xFF.wav", "voice/Global/ICAO/\xFF.wav"}));
  EXPECT_EQ(pcm.size(), 4U);
}

TEST_F(AudioLoaderTest, CorruptClipFailsTheRequest) {
  class BrokenAssets final : public platform::AssetBundle {
    // Fifty zero bytes carry no RIFF header. Unlike a missing or unreadable clip, one that loads
    // but cannot be parsed is not skipped: the error reaches the caller.
    async::Task<std::vector<std::uint8_t>> load(std::string) override { co_return std::vector<std::uint8_t>(50, 0); }
  } broken;
  AudioLoader brokenLoader(broken);
  EXPECT_THROW(runTask(loop, brokenLoader.loadAudio("US", CommonPayload{"CQ.wav"})), WavFormatError);
}

TEST_F(AudioLoaderTest, MixedStyleRepeatsForTheSameSeed) {
  const auto styles = [&](SessionRandom* random) {
    // Held until the lambda returns, so that all the picks of one run are made while the binding
    // exists.
    const auto bound = loader.bindSessionRandom(*random);
    std::string picked;
    // The first nine letters can take the third style; A, B and C cannot. Both kinds have to
    // repeat for equal seeds.
    for (char c : std::string("DEGHKOPSTABC")) {
      picked += loader._charToAudioPath("US", std::string(1, c), PhonicType::mixed) + " ";
    }
    return picked;
  };
  SessionRandom first(99);
  SessionRandom second(99);
  const auto a = styles(&first);
  EXPECT_EQ(a, styles(&second));
  // Guards against a comparison of two runs that never used the third style at all.
  EXPECT_NE(a.find("Alphabet/"), std::string::npos);
  EXPECT_EQ(loader._charToAudioPath("US", "a", PhonicType::location), "Location/A.wav");
  // Digits have one recording only, so the style asked for makes no difference to them.
  EXPECT_EQ(loader._charToAudioPath("US", "7", PhonicType::location), "Number/7.wav");
  // Letters outside D, E, G, H, K, O, P, S, T have no third style.
  SessionRandom third(5);
  const auto bound = loader.bindSessionRandom(third);
  // The style is drawn at random, so a single pick would prove little; many draws make a wrong
  // style likely to show.
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(loader._charToAudioPath("US", "A", PhonicType::mixed).find("Alphabet"), std::string::npos);
}

TEST(VoiceSetTest, AccentsAndFallbacks) {
  struct Case {
    std::int64_t entity;
    const char* set;
  };
  // Several entities share one accent. The value -1 stands for no entity and still gets a usable
  // set, US.
  for (const auto& [entity, set] :
       {Case{339, "JP"}, Case{192, "JP"}, Case{15, "RU"}, Case{54, "RU"}, Case{223, "UK"}, Case{1, "UK"},
        Case{324, "IN"}, Case{309, "IN"}, Case{291, "US"}, Case{-1, "US"}, Case{230, "US"}}) {
    EXPECT_EQ(obtainAccentByDxccId(entity), set) << entity;
  }
  // The flag for the operator's own voice wins over the entity: 339 alone would give JP, as the
  // next line shows.
  EXPECT_EQ(obtainAssetDir(true, 339), "Global");
  EXPECT_EQ(obtainAssetDir(false, 339), "JP");
  struct Fallback {
    const char* path;
    std::optional<std::string> fallback;
  };
  // A fallback is one step. Location and Alphabet clips drop to ICAO within the same set; ICAO,
  // Number and Common clips move to the same folder in Global. A Global path, an unknown folder or
  // a path without a folder ends the chain with no value.
  for (const auto& [path, fallback] :
       {Fallback{"JP/Location/A.wav", "JP/ICAO/A.wav"}, Fallback{"JP/Alphabet/D.wav", "JP/ICAO/D.wav"},
        Fallback{"UK/ICAO/A.wav", "Global/ICAO/A.wav"}, Fallback{"UK/Number/1.wav", "Global/Number/1.wav"},
        Fallback{"UK/Common/CQ.wav", "Global/Common/CQ.wav"}, Fallback{"Global/ICAO/A.wav", std::nullopt},
        Fallback{"UK/Other/A.wav", std::nullopt}, Fallback{"UK/A.wav", std::nullopt}}) {
    EXPECT_EQ(detail::_fallbackAssetPath(path), fallback) << path;
  }
}

}  // namespace
}  // namespace voxtrel::audio
