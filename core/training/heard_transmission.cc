#include "training/heard_transmission.h"

#include <nlohmann/json.hpp>

#include "training/training_run_event.h"

namespace voxtrel::training {
namespace {

const nlohmann::json& member(const nlohmann::json& json, const char* key) {
  const auto found = json.find(key);
  if (found == json.end()) throw RecordFormatError(std::string("A heard transmission lacks \"") + key + "\"");
  return *found;
}

template <class T>
T read(const nlohmann::json& json, const char* key) {
  const nlohmann::json& value = member(json, key);
  bool rightKind = false;
  if constexpr (std::is_same_v<T, std::string>) rightKind = value.is_string();
  if constexpr (std::is_same_v<T, bool>) rightKind = value.is_boolean();
  if constexpr (std::is_same_v<T, double>) rightKind = value.is_number();
  if constexpr (std::is_same_v<T, std::int64_t>) rightKind = value.is_number_integer();
  if constexpr (std::is_same_v<T, std::uint64_t>) rightKind = value.is_number_unsigned();
  if (!rightKind) throw RecordFormatError(std::string("Heard transmission key \"") + key + "\" has the wrong type");
  return value.get<T>();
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
  if (!heard.pitches.empty()) json["pitches"] = heard.pitches;
  json["phonicType"] = heard.phonicType;
  json["letterStyleDraws"] = heard.letterStyleDraws;
  json["noiseSamples"] = heard.effects.noiseSamples;
  json["fadingPhase"] = heard.effects.fadingPhase;
  if (heard.pileupNumber != 0) json["pileupNumber"] = heard.pileupNumber;
  return json;
}

HeardTransmission decodeHeard(const nlohmann::json& json) {
  if (!json.is_object()) throw RecordFormatError("A heard transmission must be a JSON object");
  HeardTransmission heard;
  const nlohmann::json& parts = member(json, "parts");
  if (!parts.is_array()) throw RecordFormatError("Heard transmission key \"parts\" has the wrong type");
  for (const auto& part : parts) {
    if (!part.is_object()) throw RecordFormatError("A heard transmission's part must be a JSON object");
    heard.parts.push_back({.spelled = read<bool>(part, "spelled"),
                           .voiceSet = read<std::string>(part, "voiceSet"),
                           .text = read<std::string>(part, "text")});
  }
  heard.speaker = read<std::string>(json, "speaker");
  heard.isPileup = read<bool>(json, "pileup");
  if (const auto pitches = json.find("pitches"); pitches != json.end()) {
    if (!pitches->is_array()) throw RecordFormatError("Heard transmission key \"pitches\" has the wrong type");
    for (const auto& pitch : *pitches) {
      if (!pitch.is_number())
        throw RecordFormatError("Heard transmission key \"pitches\" holds a value that is not a number");
      heard.pitches.push_back(pitch.get<double>());
    }
  }
  heard.phonicType = read<std::int64_t>(json, "phonicType");
  heard.letterStyleDraws = read<std::uint64_t>(json, "letterStyleDraws");
  heard.effects.noiseSamples = read<std::uint64_t>(json, "noiseSamples");
  heard.effects.fadingPhase = read<double>(json, "fadingPhase");
  if (json.contains("pileupNumber")) heard.pileupNumber = read<std::uint64_t>(json, "pileupNumber");
  return heard;
}

}  // namespace voxtrel::training
