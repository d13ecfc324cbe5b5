// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/training_run_event.h"

#include <nlohmann/json.hpp>

#include "common/bounded_json.h"
#include "common/record_bounds.h"

namespace voxtrel::training {
namespace {

// Writes one recorded event as a JSON object and reads it back. `encode` leaves out the optional
// values that are unset, and `decode` fetches each scalar through helpers that check its kind and
// bounds and raise `RecordFormatError` with the key's name. The helpers return a fallback for an
// absent key, so `decode` asks for the key first wherever absent must stay different from zero.
template <class T>
T optionalMember(const nlohmann::json& json, const char* key, T fallback) {
  const auto member = json.find(key);
  if (member == json.end()) return fallback;
  const bool rightKind = std::is_same_v<T, std::string> ? member->is_string() : member->is_number_integer();
  if (!rightKind) throw RecordFormatError(std::string("Event key \"") + key + "\" has the wrong type");
  return member->get<T>();
}

std::string boundedText(const nlohmann::json& json, const char* key, std::string fallback, std::size_t most) {
  std::string text = optionalMember<std::string>(json, key, std::move(fallback));
  if (!withinChars(text, most))
    throw RecordFormatError(std::string("Event key \"") + key + "\" is longer than " + std::to_string(most) +
                            " characters");
  return text;
}

// Both ends are allowed: 0 and `kMaxRunMs` pass.
std::int64_t runTime(const nlohmann::json& json, const char* key) {
  const std::int64_t ms = optionalMember<std::int64_t>(json, key, 0);
  if (ms < 0 || ms > kMaxRunMs) throw RecordFormatError(std::string("Event key \"") + key + "\" is not a run time");
  return ms;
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
  // The test is whether a value is there, not what it is, so a caller heard at 0 ms is still
  // written.
  if (heardAtMs) json["heardAtMs"] = *heardAtMs;
  if (heard) json["heard"] = encodeHeard(*heard);
  if (!command.empty()) json["command"] = command;
  if (runSecond) json["runSecond"] = *runSecond;
  if (number) json["number"] = *number;
  if (hz) json["hz"] = *hz;
  return json.dump();
}

TrainingRunEvent TrainingRunEvent::decode(std::string_view text) {
  const auto json = parseBoundedJson(text);
  if (json.is_discarded() || !json.is_object()) throw RecordFormatError("An event must be a JSON object");
  TrainingRunEvent event;
  event.elapsedMs = runTime(json, "elapsedMs");
  // A record without a type counts as an answer, so `{}` is refused further down for having no
  // call.
  event.type = boundedText(json, "type", "answer", kMaxLabelChars);
  event.callsign = boundedText(json, "callsign", "", kMaxCallChars);
  event.exchange = boundedText(json, "exchange", "", kMaxExchangeChars);
  event.modeId = boundedText(json, "modeId", "", kMaxLabelChars);
  event.command = boundedText(json, "command", "", kMaxLabelChars);
  if (json.contains("runSecond")) event.runSecond = runTime(json, "runSecond");
  // The number is held to the same range as a run time.
  if (json.contains("number")) event.number = runTime(json, "number");
  if (json.contains("hz")) {
    event.hz = optionalMember<std::int64_t>(json, "hz", 0);
    if (*event.hz < 0 || *event.hz > kMaxHz) throw RecordFormatError("Event key \"hz\" is not a frequency");
  }
  // A caller without a call would be served as silence.
  if (event.type == "answer" && event.callsign.empty()) throw RecordFormatError("An answer event has no call");
  if (json.contains("heardAtMs")) event.heardAtMs = runTime(json, "heardAtMs");
  // The heard transmission has its own reader, which gets the JSON value as it stands.
  if (const auto heard = json.find("heard"); heard != json.end()) event.heard = decodeHeard(*heard);
  if (const auto pileup = json.find("pileupCallsigns"); pileup != json.end()) {
    if (!pileup->is_array()) throw RecordFormatError("Event key \"pileupCallsigns\" has the wrong type");
    // The size is checked before anything is copied, so an oversized list is refused without
    // filling the event.
    if (pileup->size() > kMaxPileupCalls)
      throw RecordFormatError("Event key \"pileupCallsigns\" holds more calls than a pile-up has");
    // One bad entry refuses the whole event; good ones keep their order.
    for (const auto& callsign : *pileup) {
      if (!callsign.is_string() || callsign.get_ref<const std::string&>().empty() ||
          !withinChars(callsign.get_ref<const std::string&>(), kMaxCallChars))
        throw RecordFormatError("Event key \"pileupCallsigns\" holds a value that is not a call");
      event.pileupCallsigns.push_back(callsign.get<std::string>());
    }
  }
  return event;
}

}  // namespace voxtrel::training
