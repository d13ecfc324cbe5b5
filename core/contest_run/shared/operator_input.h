// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace voxtrel::contest_run {

// One thing the operator did that the run acts on, at the run clock's millisecond, with the Call and
// Exchange fields as the command took them: what a run is replayed from to verify it.
struct OperatorInput {
  // Space between the fields, and the run's stop, besides the commands' own labels ("CQ", "SUBMIT", …).
  static constexpr std::string_view kSpace = "SPACE";
  static constexpr std::string_view kStop = "STOP";
  // On the whole band: a tuning of the radio to `hz`, and a mark of the station in the Call field on the
  // band map.
  static constexpr std::string_view kTune = "TUNE";
  static constexpr std::string_view kMark = "MARK";
  // Their event type in a run's event log.
  static constexpr std::string_view kEventType = "input";

  std::int64_t atMs = 0;
  // The run clock's whole seconds then: an input on the very millisecond the clock ticks came before or
  // after the tick, which decides the second its QSO is logged in.
  std::int64_t second = 0;
  std::string command;
  std::string call;
  std::string exchange;
  // How many of the run's marks (its waits' ends, segments' ends and ticks) came before it: where it came
  // among them, which a replay keeps. None in files made before it was kept.
  std::optional<std::uint64_t> marksBefore;
  // Where a tuning went.
  std::optional<std::int64_t> hz;

  bool operator==(const OperatorInput&) const = default;
};

}  // namespace voxtrel::contest_run
