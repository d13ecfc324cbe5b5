// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contest_run/band/activity_curve.h"
#include "contest_run/band/band.h"
#include "contest_type/radio_band.h"
#include "training/band_rates.h"
#include "common/session_random.h"

namespace voxtrel::contest_run {

// A station running on his own frequency: his CQ, the callers of his own pile-up, his own rate.
struct Runner {
  enum class Phase { cq, listening, working };
  // How long his CQ takes and how long he listens after it before he answers one of his callers.
  static constexpr double kCqSeconds = 3.0;
  static constexpr double kListeningSeconds = 2.0;

  std::string call;
  std::string exchange;
  std::int64_t hz = 0;
  // When he started on this frequency, in run seconds.
  double sinceSeconds = 0.0;
  double secondsPerQso = 30.0;
  int qsosStaying = 10;
  // How much weaker than he is his own callers are heard here; none when they are in the skip zone.
  std::optional<double> callersDb;

  [[nodiscard]] int qsosAt(double seconds) const;
  [[nodiscard]] Phase phaseAt(double seconds) const;
  // When his CQ of the QSO cycle going at `seconds` began.
  [[nodiscard]] double cycleStart(double seconds) const;
};

// What a runner did, for the run's log and the review.
struct RunnerHappening {
  enum class Kind { started, moved, stopped };
  Kind kind = Kind::started;
  std::string call;
  std::int64_t hz = 0;
  // Where he was before a move.
  std::int64_t fromHz = 0;
  std::int64_t atSecond = 0;

  bool operator==(const RunnerHappening&) const = default;
};

[[nodiscard]] std::string_view name(RunnerHappening::Kind kind);

// Its event type in a run's event log.
inline constexpr std::string_view kRunnerEvent = "runner";

// The whole band's runners: who is on where, each working his own pile-up at his own rate, staying for his
// number of QSOs before he moves or stops, while new ones start as the band's activity rises and falls. The
// band moves on in whole run seconds and draws from a random stream of its own, so the same seeds and the
// same stations drawn give the same band whatever the operator does.
class RunnerBand {
 public:
  struct Setup {
    contest_type::RadioBand band;
    training::BandRates rates;
    // The band's own stream, derived from the run's question seed.
    std::int64_t seed = 0;
  };

  explicit RunnerBand(const Setup& setup);

  // Moves the band on to `second`, one second after another; the first call fills the band as the run
  // opens. New runners are the stations `draw` gives, in turn.
  std::vector<RunnerHappening> advanceTo(std::int64_t second, const Band::Draw& draw);

  // By frequency, lowest first.
  [[nodiscard]] const std::vector<Runner>& runners() const { return _runners; }
  [[nodiscard]] const Runner* find(const std::string& call) const;
  // The runner nearest `hz`, if one is within `reachHz`.
  [[nodiscard]] const Runner* nearest(std::int64_t hz, std::int64_t reachHz) const;
  // How many runners the band's activity wants on at `second`.
  [[nodiscard]] double wanted(std::int64_t second) const;
  [[nodiscard]] std::int64_t second() const { return _second; }

 private:
  void _step(std::int64_t second, const Band::Draw& draw, std::vector<RunnerHappening>& happened);
  [[nodiscard]] std::optional<std::int64_t> _freeFrequency();
  // Puts him on at his frequency with a fresh stay; a `fresh` runner (not one who moved) also gets his
  // callers' path.
  void _start(Runner runner, std::int64_t second, bool fresh);

  Setup _setup;
  Pcg32 _random;
  ActivityCurve _activity;
  std::vector<Runner> _runners;
  std::int64_t _second = -1;
  bool _drawn = true;
};

}  // namespace voxtrel::contest_run
