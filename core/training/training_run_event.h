#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace voxtrel::training {

// A recorded-event text that cannot be read back.
class RecordFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One caller served during a run, as recorded for replay.
struct TrainingRunEvent {
  std::int64_t elapsedMs = 0;
  std::string type = "answer";
  std::string callsign;
  std::string exchange;
  std::vector<std::string> pileupCallsigns;
  std::string modeId;

  // {"elapsedMs":…,"type":…,"callsign":…,"exchange":…,"pileupCallsigns":[…],"modeId":…}, in that order.
  [[nodiscard]] nlohmann::ordered_json toJson() const;
  // Every key is optional; a key of the wrong kind raises `RecordFormatError`.
  [[nodiscard]] static TrainingRunEvent fromJson(const nlohmann::json& json);

  bool operator==(const TrainingRunEvent&) const = default;
};

}  // namespace voxtrel::training
