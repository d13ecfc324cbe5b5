// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "contest_run/band/band.h"
#include "contest_run/band/runner_pick.h"
#include "contest_run/band/runners.h"
#include "contest_run/shared/operator_input.h"
#include "training/contest_answer.h"
#include "training/heard_transmission.h"

namespace voxtrel::contest_run {

// What a run tells its record as it happens: every caller served and what he said, the other stations
// heard, what the callers did, and every input of the operator. A run reports here and nowhere else; a
// session of its own (a test's, a robot's) keeps what it needs and leaves the rest.
class RunRecorder {
 public:
  virtual ~RunRecorder() = default;

  // A caller drawn for the QSO to come.
  virtual void answerServed(const training::ContestAnswer& /*answer*/) {}
  // A caller's transmission queued as player segment `segment`, with what it was rendered from.
  virtual void callerQueued(std::uint64_t /*segment*/, const training::HeardTransmission& /*heard*/) {}
  // Another station heard under the run (QRM), from the run's millisecond `heardAtMs`.
  virtual void qrmHeard(const std::string& /*call*/, std::int64_t /*heardAtMs*/) {}
  // The operator asked for the stations whose call holds `partial`.
  virtual void queried(const std::string& /*partial*/) {}
  // A station of a pile-up, not the caller, took the operator's report as his.
  virtual void companionWorked(const std::string& /*call*/) {}
  // What one of the lifelike callers did.
  virtual void happened(const BandHappening& /*happening*/) {}
  // The exchange written into the Exchange field for `call` before the operator copied it.
  virtual void preFilled(const std::string& /*call*/, const std::string& /*exchange*/) {}
  // On the whole band: a runner started, moved or stopped; a runner answered the operator's call.
  virtual void runnerHappened(const RunnerHappening& /*happening*/) {}
  virtual void picked(const PickHappening& /*pick*/) {}
  // A command, a Space between the fields, or the stop, as the run took it.
  virtual void operatorInput(const OperatorInput& /*input*/) {}

  // The recorder that keeps nothing.
  static RunRecorder& none() {
    static RunRecorder nothing;
    return nothing;
  }
};

}  // namespace voxtrel::contest_run
