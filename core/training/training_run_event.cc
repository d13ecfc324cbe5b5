#include "training/training_run_event.h"

#include <nlohmann/json.hpp>

#include "common/bounded_json.h"

namespace voxtrel::training {
namespace {

template <class T>
T optionalMember(const nlohmann::json& json, const char* key, T fallback) {
  const auto member = json.find(key);
  if (member == json.end()) return fallback;
  const bool rightKind = std::is_same_v<T, std::string> ? member->is_string() : member->is_number_integer();
  if (!rightKind) throw RecordFormatError(std::string("Event key \"") + key + "\" has the wrong type");
  return member->get<T>();
}

}  // namespace

std::string TrainingRunEvent::encode() const {
  nlohmann::ordered_json json;
  json["elapsedMs"] = elapsedMs;
  json["type"] = type;
  json["callsign"] = callsign;
  json["exchange"] = exchange;
  json["pileupCallsigns"] = pileupCallsigns;
  json["modeId"] = modeId;
  if (heardAtMs) json["heardAtMs"] = *heardAtMs;
  if (heard) json["heard"] = encodeHeard(*heard);
  return json.dump();
}

TrainingRunEvent TrainingRunEvent::decode(std::string_view text) {
  const auto json = parseBoundedJson(text);
  if (json.is_discarded() || !json.is_object()) throw RecordFormatError("An event must be a JSON object");
  TrainingRunEvent event;
  event.elapsedMs = optionalMember<std::int64_t>(json, "elapsedMs", 0);
  event.type = optionalMember<std::string>(json, "type", "answer");
  event.callsign = optionalMember<std::string>(json, "callsign", "");
  event.exchange = optionalMember<std::string>(json, "exchange", "");
  event.modeId = optionalMember<std::string>(json, "modeId", "");
  if (json.contains("heardAtMs")) event.heardAtMs = optionalMember<std::int64_t>(json, "heardAtMs", 0);
  if (const auto heard = json.find("heard"); heard != json.end()) event.heard = decodeHeard(*heard);
  if (const auto pileup = json.find("pileupCallsigns"); pileup != json.end()) {
    if (!pileup->is_array()) throw RecordFormatError("Event key \"pileupCallsigns\" has the wrong type");
    for (const auto& callsign : *pileup) {
      if (!callsign.is_string())
        throw RecordFormatError("Event key \"pileupCallsigns\" holds a value that is not text");
      event.pileupCallsigns.push_back(callsign.get<std::string>());
    }
  }
  return event;
}

}  // namespace voxtrel::training
