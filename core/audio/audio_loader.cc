// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/audio_loader.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "async/worker_pool.h"
#include "audio/wav_to_pcm.h"
#include "audio/concat_bytes.h"
#include "common/text_parsing.h"
#include "common/utf8.h"
#include "logging/log.h"

namespace voxtrel::audio {
namespace {

// Resolves a phrase or a spelled text to clip paths, reads and decodes each clip and joins the
// pieces in order. Requests go through loadAudio or the operator's methods down to
// loadAssetsWavPcmData, whose bytes come from _loadAssetBytes with its single fallback. A clip
// that cannot be read turns into an empty buffer, so a text loses one sound and not the rest.
// Clips under Global are kept once decoded, while other voice sets are read afresh for each
// request. Mixed letter styles are drawn from the bound run's random source, or from the loader's
// own without a run.
constexpr const char* kCategory = "audio";
constexpr std::string_view kGlobal = "Global";

bool contains(std::initializer_list<std::int64_t> ids, std::int64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// ASCII letters only: a character of any other script keeps its bytes.
std::string upper(std::string_view character) {
  std::string out(character);
  if (out.size() == 1 && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

bool isDigit(std::string_view character) { return character.size() == 1 && character[0] >= '0' && character[0] <= '9'; }

}  // namespace

// The lists are tried in order: 339 gives "JP", 223 gives "UK", and an id in none of them, 0
// included, ends at "US".
std::string obtainAccentByDxccId(std::int64_t dxccId) {
  if (contains({339, 177, 192}, dxccId)) return "JP";
  if (contains({54, 126, 15, 288, 27, 130, 292}, dxccId)) return "RU";
  if (contains({223, 279, 294, 265, 114, 122, 106, 150, 35, 38, 147, 189, 170, 34, 133, 1}, dxccId)) return "UK";
  if (contains(
          {324, 11, 142, 372, 305, 315, 159, 3, 369, 306, 387, 293, 299, 46, 381, 327, 375, 345, 511, 312, 143, 309},
          dxccId)) {
    return "IN";
  }
  return "US";
}

std::string obtainAssetDir(bool myAudio, std::int64_t dxccId) {
  return myAudio ? std::string(kGlobal) : obtainAccentByDxccId(dxccId);
}

// "UK/Number/7.wav" becomes "Global/Number/7.wav", and "UK/Location/A.wav" becomes
// "UK/ICAO/A.wav". Fewer than three parts or a kind not listed gives no fallback.
std::optional<std::string> detail::_fallbackAssetPath(std::string_view path) {
  const auto parts = splitText(path, '/');
  if (parts.size() < 3 || parts[0] == kGlobal) return std::nullopt;
  // Folders below the kind are kept: "UK/Common/a/b.wav" leaves "a/b.wav".
  std::string rest(parts[2]);
  for (std::size_t i = 3; i < parts.size(); ++i) rest += "/" + std::string(parts[i]);
  const std::string_view kind = parts[1];
  if (kind == "Common" || kind == "Number" || kind == "ICAO" || kind == "Name")
    return "Global/" + std::string(kind) + "/" + rest;
  if (kind == "Location" || kind == "Alphabet") return std::string(parts[0]) + "/ICAO/" + rest;
  return std::nullopt;
}

AudioLoader::SessionRandomBinding::SessionRandomBinding(AudioLoader& loader, SessionRandom& random)
    : _loader(loader), _random(random) {
  // Replaces the source bound before. Only a bare pointer is kept, so the source must outlive the
  // binding, and the loader too, since the binding's end writes to it.
  _loader._sessionRandom = &random;
}

AudioLoader::SessionRandomBinding::~SessionRandomBinding() {
  // If B was bound after A, A's end finds B's source here and leaves it. When B ends, the loader
  // goes back to _unseeded and not to A's source.
  if (_loader._sessionRandom == &_random) _loader._sessionRandom = nullptr;
}

AudioLoader::AudioLoader(platform::AssetBundle& assets)
    : _assets(assets), _unseeded(static_cast<std::int64_t>(std::random_device{}())) {}

int AudioLoader::_obtainRandomPhonicType(std::string_view character) {
  static constexpr std::string_view kThreeStyleLetters = "DEGHKOPST";
  // The number of styles sets the range of the draw: "K" asks for one of 3, "A" for one of 2.
  const bool threeStyles = character.size() == 1 && kThreeStyleLetters.find(character[0]) != std::string_view::npos;
  const int n = threeStyles ? 3 : 2;
  return (_sessionRandom != nullptr ? *_sessionRandom : _unseeded).nextPhonicType(n);
}

std::string AudioLoader::_obtainPhonicDirByType(std::string_view voiceSet, std::string_view character,
                                                PhonicType type) {
  // Returns before any draw, so the operator's Global voice leaves the run's sequence untouched
  // whatever type is asked for.
  if (voiceSet == kGlobal || type == PhonicType::standard) return "ICAO";
  if (type == PhonicType::location) return "Location";
  static constexpr std::array<const char*, 3> kStyles{"ICAO", "Location", "Alphabet"};
  // The index is not checked: a draw must lie between 0 and 2, the places in kStyles.
  return kStyles[static_cast<std::size_t>(_obtainRandomPhonicType(character))];
}

std::string AudioLoader::_charToAudioPath(std::string_view voiceSet, std::string_view character, PhonicType type) {
  // "/" and digits are settled before a style is drawn: in the mixed style a caller's "K7/P" uses
  // up two draws, for K and P.
  if (character == "/") return "Common/PORTABLE.wav";
  if (isDigit(character)) return "Number/" + std::string(character) + ".wav";
  return _obtainPhonicDirByType(voiceSet, character, type) + "/" + upper(character) + ".wav";
}

async::Task<std::optional<std::vector<std::uint8_t>>> AudioLoader::_readClip(std::string path) {
  try {
    co_return co_await _assets.load("voice/" + path);
  } catch (const platform::AssetNotFoundError&) {
    // Absent and empty differ for _loadAssetBytes: only an absent clip sends it to the fallback,
    // an unreadable one stays silent.
    co_return std::nullopt;
  } catch (const std::exception& error) {
    // A clip that cannot be read is as good as missing: the request goes on without it.
    logging::log().warn("audio asset unreadable, skipped", kCategory, {.error = error, .fields = {{"path", path}}});
    co_return std::vector<std::uint8_t>{};
  }
}

async::Task<std::vector<std::uint8_t>> AudioLoader::_loadAssetBytes(std::string path) {
  if (auto bytes = co_await _readClip(path)) co_return std::move(*bytes);
  // Worked out once, from the path first asked for. The fallback's own fallback is not followed,
  // so at most two clips are tried.
  const auto fallback = detail::_fallbackAssetPath(path);
  if (!fallback) {
    logging::log().error("audio asset missing", kCategory, {.fields = {{"path", path}}});
    co_return std::vector<std::uint8_t>{};
  }
  logging::log().warn("audio asset missing, using fallback", kCategory,
                      {.fields = {{"path", path}, {"fallback", *fallback}}});
  if (auto bytes = co_await _readClip(*fallback)) co_return std::move(*bytes);
  logging::log().error("audio asset and fallback missing", kCategory,
                       {.fields = {{"path", path}, {"fallback", *fallback}}});
  co_return std::vector<std::uint8_t>{};
}

async::Task<PcmBuffer> AudioLoader::loadAssetsWavPcmData(std::string path) {
  const bool operatorVoice = path.starts_with(std::string(kGlobal) + "/");
  if (operatorVoice) {
    if (const auto kept = _operatorClips.find(path); kept != _operatorClips.end()) co_return kept->second;
  }
  auto bytes = co_await _loadAssetBytes(path);
  // Leaves before the clip is kept, so a missing operator clip is looked for, and logged, again at
  // the next request.
  if (bytes.empty()) co_return PcmBuffer{};
  PcmBuffer pcm = co_await wavToPcm(std::move(bytes));
  // Clips are joined sample by sample: a stray odd byte would shift every later clip by half a sample.
  if (pcm.size() % 2 != 0) pcm.pop_back();
  // Another request for the same clip may have finished during the awaits above; assigning simply
  // replaces its copy.
  if (operatorVoice) _operatorClips.insert_or_assign(std::move(path), pcm);
  co_return pcm;
}

std::optional<PcmBuffer> AudioLoader::operatorRecording(std::string_view id) const {
  return _recordings ? _recordings->recording(id) : std::nullopt;
}

async::Task<PcmBuffer> AudioLoader::loadOperatorClip(std::string clip) {
  // Goes on past a message without a recording, so where several messages share a clip the first
  // recorded one is heard. With none, the generated clip is loaded.
  for (const auto& message : kOperatorMessages) {
    if (message.clip != clip) continue;
    if (auto own = operatorRecording(message.id)) co_return std::move(*own);
  }
  AudioPayload payload = CommonPayload{std::move(clip)};
  co_return co_await loadAudio(std::string(kGlobal), std::move(payload));
}

async::Task<PcmBuffer> AudioLoader::loadOperatorSpelled(std::string text, PhonicType type) {
  // Without recordings the whole text is one payload. With them each character is loaded by
  // itself, so that recorded and generated letters can alternate.
  if (!_recordings) {
    AudioPayload payload = CallsignPayload{std::move(text), type};
    co_return co_await loadAudio(std::string(kGlobal), std::move(payload));
  }
  std::vector<PcmBuffer> spoken;
  // The views refer to `text`, which lives in the coroutine's frame and so outlasts the awaits in
  // the loop.
  for (std::string_view character : utf8Characters(text)) {
    const std::string letter = upper(character);
    // The size test comes first, since a character of several bytes has no single letter to look
    // up; it goes to the generated voice.
    if (letter.size() == 1 && kSpellingCharacters.find(letter.front()) != std::string_view::npos) {
      if (auto own = operatorRecording(OperatorRecordings::spellingId(letter.front()))) {
        spoken.push_back(std::move(*own));
        continue;
      }
    }
    AudioPayload payload = CallsignPayload{std::string(character), type};
    spoken.push_back(co_await loadAudio(std::string(kGlobal), std::move(payload)));
  }
  co_return concatUint8ListSync(spoken);
}

async::Task<void> AudioLoader::warmOperatorVoice() {
  static constexpr std::array kPhrases{"CQ",     "EXCH", "5_9",    "ROGER_YOU_ARE_59", "NR",
                                       "TU_QRZ", "AGN",  "BEFORE", "NO_COPY",          "PORTABLE"};
  // Ten phrases, ten digits and 26 letters make 46 clips, read one after another.
  std::vector<std::string> paths;
  for (const char* phrase : kPhrases) paths.push_back("Common/" + std::string(phrase) + ".wav");
  for (char digit = '0'; digit <= '9'; ++digit) paths.push_back("Number/" + std::string(1, digit) + ".wav");
  for (char letter = 'A'; letter <= 'Z'; ++letter) paths.push_back("ICAO/" + std::string(1, letter) + ".wav");
  for (const auto& path : paths) {
    std::string kept = std::string(kGlobal) + "/" + path;
    // Read once: later runs find it kept and copy nothing.
    if (!_operatorClips.contains(kept)) (void)co_await loadAssetsWavPcmData(std::move(kept));
  }
  // His own recordings too, found or found missing, so no key waits for the disk.
  if (_recordings) {
    // The worker's function holds its own share of the recordings, so they live on if
    // useOperatorRecordings replaces them during the read.
    auto readAll = [recordings = _recordings] { return recordings->readAll(); };
    (void)co_await async::onWorker(std::move(readAll));
  }
}

async::Task<PcmBuffer> AudioLoader::loadAudio(std::string voiceSet, AudioPayload payload) {
  if (const auto* common = std::get_if<CommonPayload>(&payload)) {
    // A phrase of the voice set's common ones, or a clip of another kind named with its folder (a first
    // name, "Name/BOB.wav").
    const bool ofAnotherKind = common->fileName.find('/') != std::string::npos;
    // For "JP", "CQ.wav" gives "JP/Common/CQ.wav" and "Name/BOB.wav" gives "JP/Name/BOB.wav".
    co_return co_await loadAssetsWavPcmData(voiceSet + (ofAnotherKind ? "/" : "/Common/") + common->fileName);
  }
  // The variant has just these two alternatives; a third one would make this get throw.
  const auto& spelled = std::get<CallsignPayload>(payload);
  std::vector<PcmBuffer> clips;
  const auto characters = utf8Characters(spelled.text);
  clips.reserve(characters.size());
  for (std::string_view character : characters) {
    std::string path = voiceSet + "/" + _charToAudioPath(voiceSet, character, spelled.phonicType);
    // Awaited one by one, which keeps both the clips and the style draws in the order of the text.
    // A missing clip adds an empty buffer, so the letters around it close up.
    clips.push_back(co_await loadAssetsWavPcmData(std::move(path)));
  }
  // The operator's few clips are joined at once; a caller's go to a worker.
  if (voiceSet == kGlobal) co_return concatUint8ListSync(clips);
  co_return co_await concatUint8List(std::move(clips));
}

}  // namespace voxtrel::audio
