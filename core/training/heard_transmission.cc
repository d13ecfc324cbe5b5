// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/heard_transmission.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "audio/pcm.h"
#include "common/record_bounds.h"
#include "training/training_run_event.h"

namespace voxtrel::training {
namespace {

// Writes a heard transmission as JSON and reads it back, checking each value on the way in.
// `encodeHeard` and `encodeBand` write keys in a fixed order, which `ordered_json` keeps.
// `decodeHeard` and `decodeBand` read through a chain: this lookup finds the key, `read` checks
// its kind, and `inRange` or `boundedText` checks its limits. A missing key, a wrong kind or a
// value out of bounds raises `RecordFormatError`, so a caller gets a whole transmission or none.
// The reference returned here points into the given JSON and lives no longer than it does.
const nlohmann::json& member(const nlohmann::json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end()) throw RecordFormatError(std::string("A heard transmission lacks \"") + key + "\"");
  return *found;
}

// The kind test is chosen at compile time from T. A type other than the five named leaves
// `rightKind` false, so each read of it would throw; a new type needs its own line.
template <class T>
T read(const nlohmann::json& json, const char* key) {
  const nlohmann::json& value = member(json, key);
  bool rightKind = false;
  if constexpr (std::is_same_v<T, std::string>) rightKind = value.is_string();
  if constexpr (std::is_same_v<T, bool>) rightKind = value.is_boolean();
  // Takes whole numbers too, so a gain written as -6 reads as -6.0.
  if constexpr (std::is_same_v<T, double>) rightKind = value.is_number();
  // An unsigned value past the signed maximum also counts as an integer and turns negative in
  // `get`; the lower bound of 0 that `atMs` and `phonicType` pass to `inRange` then refuses it.
  if constexpr (std::is_same_v<T, std::int64_t>) rightKind = value.is_number_integer();
  // The parser stores 5 as unsigned and -1 as signed, so a negative count fails here. A JSON value
  // set in code from a signed integer fails as well, even when it is positive.
  if constexpr (std::is_same_v<T, std::uint64_t>) rightKind = value.is_number_unsigned();
  if (!rightKind) throw RecordFormatError(std::string("Heard transmission key \"") + key + "\" has the wrong type");
  return value.get<T>();
}

std::string boundedText(const nlohmann::json& json, const char* key, std::size_t most) {
  std::string text = read<std::string>(json, key);
  if (!withinChars(text, most))
    throw RecordFormatError(std::string("Heard transmission key \"") + key + "\" is too long");
  return text;
}

template <class T>
T inRange(const nlohmann::json& json, const char* key, T least, T most) {
  const T value = read<T>(json, key);
  // Written as a negated "within" test so that NaN, which compares false with everything, is
  // refused; both ends are allowed.
  if (!(value >= least && value <= most))
    throw RecordFormatError(std::string("Heard transmission key \"") + key + "\" is out of range");
  return value;
}

// A transmission is a caller's call and exchange, a few phrases, or a pile-up's calls.
constexpr std::size_t kMaxParts = 64;
constexpr std::int64_t kMaxPhonicType = 16;
constexpr std::uint64_t kMaxLetterStyleDraws = 1'000'000'000;
// Noise is drawn only while callers speak: never more samples than the longest run has.
constexpr std::uint64_t kMaxNoiseSamples = static_cast<std::uint64_t>(kMaxRunMs) * audio::kSampleRate / 1000;
// In semitones from the voice set's own.
constexpr double kLowestPitch = -24.0;
// Two octaves up or down, ends included: 24.0 passes and 24.5 does not.
constexpr double kHighestPitch = 24.0;

constexpr std::size_t kMaxFadePaths = 16;

nlohmann::ordered_json encodeBand(const HeardTransmission::OnTheBand& band) {
  nlohmann::ordered_json voices = nlohmann::ordered_json::array();
  for (const auto& voice : band.voices) {
    nlohmann::ordered_json paths = nlohmann::ordered_json::array();
    // The braces make an array of two numbers, such as [0.2, 1.5], which is the shape `decodeBand`
    // asks for. The position alone tells the shift from the phase, so the order matters.
    for (const auto& path : voice.signal.fadePaths) paths.push_back({path.hz, path.phase});
    nlohmann::ordered_json one;
    one["start"] = voice.startSeconds;
    one["fadeAt"] = voice.fadeAtSeconds;
    one["gainDb"] = voice.signal.gainDb;
    one["fade"] = std::move(paths);
    one["deepestFadeDb"] = voice.signal.deepestFadeDb;
    one["flutterHz"] = voice.signal.flutterHz;
    one["flutterDepth"] = voice.signal.flutterDepth;
    voices.push_back(std::move(one));
  }
  nlohmann::ordered_json json;
  json["atMs"] = band.atMs;
  json["slower"] = band.slower;
  json["voices"] = std::move(voices);
  return json;
}

HeardTransmission::OnTheBand decodeBand(const nlohmann::json& json) {
  if (!json.is_object()) throw RecordFormatError("Heard transmission key \"band\" must be a JSON object");
  HeardTransmission::OnTheBand band{.atMs = inRange<std::int64_t>(json, "atMs", 0, kMaxRunMs),
                                    .slower = read<bool>(json, "slower")};
  const nlohmann::json& voices = member(json, "voices");
  // The count is checked before the loop, so an overlong list is refused before any voice is
  // built.
  if (!voices.is_array() || voices.size() > kMaxParts)
    throw RecordFormatError("Heard transmission key \"voices\" is not a list of a transmission's voices");
  for (const auto& voice : voices) {
    if (!voice.is_object()) throw RecordFormatError("A heard transmission's voice must be a JSON object");
    HeardTransmission::OnTheBand::Voice one{
        .startSeconds = inRange<double>(voice, "start", 0.0, 60.0),
        .fadeAtSeconds = inRange<double>(voice, "fadeAt", 0.0, static_cast<double>(kMaxRunCount) * 60.0)};
    // In decibels, with 0 as the top: a stored voice can be weakened by up to 60 dB by this figure
    // but not raised.
    one.signal.gainDb = inRange<double>(voice, "gainDb", -60.0, 0.0);
    one.signal.deepestFadeDb = inRange<double>(voice, "deepestFadeDb", 0.0, 60.0);
    one.signal.flutterHz = inRange<double>(voice, "flutterHz", 0.0, 100.0);
    one.signal.flutterDepth = inRange<double>(voice, "flutterDepth", 0.0, 1.0);
    const nlohmann::json& paths = member(voice, "fade");
    if (!paths.is_array() || paths.size() > kMaxFadePaths)
      throw RecordFormatError("Heard transmission key \"fade\" is not a list of fading paths");
    for (const auto& path : paths) {
      // The size is tested before the elements, as indexing a const array past its end is
      // undefined. The shift may have either sign, so [-0.5, 3.0] passes, while [0.5] and [0.5,
      // "3"] are refused.
      if (!path.is_array() || path.size() != 2 || !path[0].is_number() || !path[1].is_number() ||
          !(std::abs(path[0].get<double>()) <= 100.0) || !(std::abs(path[1].get<double>()) <= 1000.0))
        throw RecordFormatError("A heard transmission's fading path is not a shift and a phase");
      one.signal.fadePaths.push_back({.hz = path[0].get<double>(), .phase = path[1].get<double>()});
    }
    band.voices.push_back(std::move(one));
  }
  return band;
}

}  // namespace

nlohmann::ordered_json encodeHeard(const HeardTransmission& heard) {
  nlohmann::ordered_json parts = nlohmann::ordered_json::array();
  for (const auto& part : heard.parts) {
    nlohmann::ordered_json one;
    one["spelled"] = part.spelled;
    one["voiceSet"] = part.voiceSet;
    one["text"] = part.text;
    parts.push_back(std::move(one));
  }
  nlohmann::ordered_json json;
  json["parts"] = std::move(parts);
  json["speaker"] = heard.speaker;
  json["pileup"] = heard.isPileup;
  // Left out when empty, as are a pile-up number of 0 and an absent band further down;
  // `decodeHeard` accepts a record without these three keys but demands the others.
  if (!heard.pitches.empty()) json["pitches"] = heard.pitches;
  json["phonicType"] = heard.phonicType;
  json["letterStyleDraws"] = heard.letterStyleDraws;
  json["noiseSamples"] = heard.effects.noiseSamples;
  json["fadingPhase"] = heard.effects.fadingPhase;
  if (heard.pileupNumber != 0) json["pileupNumber"] = heard.pileupNumber;
  if (heard.band) json["band"] = encodeBand(*heard.band);
  return json;
}

HeardTransmission decodeHeard(const nlohmann::json& json) {
  if (!json.is_object()) throw RecordFormatError("A heard transmission must be a JSON object");
  HeardTransmission heard;
  const nlohmann::json& parts = member(json, "parts");
  if (!parts.is_array() || parts.size() > kMaxParts)
    throw RecordFormatError("Heard transmission key \"parts\" is not a list of a transmission's parts");
  for (const auto& part : parts) {
    if (!part.is_object()) throw RecordFormatError("A heard transmission's part must be a JSON object");
    // The initialisers run in the order written, so a part with several bad values is reported by
    // the first of them.
    heard.parts.push_back({.spelled = read<bool>(part, "spelled"),
                           .voiceSet = boundedText(part, "voiceSet", kMaxLabelChars),
                           .text = boundedText(part, "text", kMaxExchangeChars)});
  }
  heard.speaker = boundedText(json, "speaker", kMaxCallChars);
  heard.isPileup = read<bool>(json, "pileup");
  // An absent key leaves the list empty, but a key that is present has to hold a list: null is
  // refused.
  if (const auto pitches = json.find("pitches"); pitches != json.end()) {
    if (!pitches->is_array() || pitches->size() > kMaxParts)
      throw RecordFormatError("Heard transmission key \"pitches\" has the wrong type");
    for (const auto& pitch : *pitches) {
      if (!pitch.is_number() || !(pitch.get<double>() >= kLowestPitch && pitch.get<double>() <= kHighestPitch))
        throw RecordFormatError("Heard transmission key \"pitches\" holds a value that is not a pitch");
      heard.pitches.push_back(pitch.get<double>());
    }
  }
  heard.phonicType = inRange<std::int64_t>(json, "phonicType", 0, kMaxPhonicType);
  // The bounds are converted to the unsigned T named here, and `read` then accepts only values
  // stored as unsigned.
  heard.letterStyleDraws = inRange<std::uint64_t>(json, "letterStyleDraws", 0, kMaxLetterStyleDraws);
  heard.effects.noiseSamples = inRange<std::uint64_t>(json, "noiseSamples", 0, kMaxNoiseSamples);
  heard.effects.fadingPhase = inRange<double>(json, "fadingPhase", -1000.0, 1000.0);
  if (json.contains("pileupNumber"))
    heard.pileupNumber = inRange<std::uint64_t>(json, "pileupNumber", 0, static_cast<std::uint64_t>(kMaxRunCount));
  // Without the key the transmission has no band part. With it, the value has to be an object that
  // passes all of `decodeBand`, so a null is an error and not another way to say "none".
  if (const auto band = json.find("band"); band != json.end()) heard.band = decodeBand(*band);
  return heard;
}

}  // namespace voxtrel::training
