// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "training/heard_transmission.h"

namespace voxtrel::training {

// A recorded-event text that cannot be read back.
class RecordFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One caller served during a run, as recorded for replay.
struct TrainingRunEvent {
  std::int64_t elapsedMs = 0;
  // The run clock's whole seconds when it happened, where the millisecond alone does not say (an
  // operator's input on the millisecond of a tick); absent otherwise.
  std::optional<std::int64_t> runSecond;
  std::string type = "answer";
  std::string callsign;
  std::string exchange;
  std::vector<std::string> pileupCallsigns;
  std::string modeId;
  // When the caller's first transmission started, in milliseconds of run time; absent in older records.
  std::optional<std::int64_t> heardAtMs;
  // What that transmission was rendered from, so it can be heard again; absent in older records.
  std::optional<HeardTransmission> heard;
  // An operator's input: the command he gave ("SUBMIT", "F1"'s "CQ", "SPACE", "STOP"); a wait of the run
  // that was over: what it waited on ("wait", "segment"); empty otherwise.
  std::string command;
  // That wait's number, or the segment's, in the run.
  std::optional<std::int64_t> number;
  // On the whole band: where the radio was tuned to, or where a runner was, in hertz.
  std::optional<std::int64_t> hz;

  // Compact JSON {"elapsedMs":…,"type":…,"callsign":…,"exchange":…,"pileupCallsigns":[…],"modeId":…}, keys in
  // that order, then "heardAtMs" and "heard" when they are known, and "command" for an operator's input.
  [[nodiscard]] std::string encode() const;
  // Every key is optional; text that is not a JSON object, or a key of the wrong kind, raises
  // `RecordFormatError`.
  [[nodiscard]] static TrainingRunEvent decode(std::string_view text);

  bool operator==(const TrainingRunEvent&) const = default;
};

}  // namespace voxtrel::training
