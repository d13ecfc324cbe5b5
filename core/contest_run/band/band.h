// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contest_run/band/activity_curve.h"
#include "training/caller_behaviour.h"
#include "training/contest_answer.h"
#include "training/lifelike_rates.h"
#include "common/session_random.h"
#include "training/training_mode.h"

namespace voxtrel::contest_run {

// A station on the operator's frequency, calling him.
using training::CallerBehaviour;

struct BandStation {
  std::string call;
  std::string exchange;
  // How many more CQs, retries or QSOs of others he calls through unanswered before he leaves.
  int patience = 0;
  // Tries of his own QSO that failed (a repeat asked for, a call sent wrong); from two on he speaks slower.
  int failedTries = 0;
  // Worked already in this run: working him again scores nothing.
  bool workedBefore = false;
};

// Something a station did, for the run's log and the review.
struct BandHappening {
  CallerBehaviour behaviour;
  std::string call;
  // What it was about, where that says more than the behaviour ("AGAIN?" for a question).
  std::string detail;

  bool operator==(const BandHappening&) const = default;
};

// The stations calling the operator, as a population rather than a script: those not worked stay and
// call again, new ones join at the rate of the band's activity, each gives up after his own patience, and
// a station already worked may call again. Its decisions come from a random stream of its own, derived
// from the question seed, so the callers and exchanges the run draws are those it would draw without it.
class Band {
 public:
  // The next station of the run's answer source; none when the source has no more.
  using Draw = std::function<std::optional<training::ContestAnswer>()>;

  Band(const training::LifelikeRates& rates, training::TrainingMode mode, std::int64_t questionSeed);

  // The first callers of the run.
  [[nodiscard]] std::vector<BandHappening> open(double runMinutes, const Draw& draw);
  // After a QSO with `worked`: he leaves the frequency, the others have called once more unanswered, new
  // stations join.
  [[nodiscard]] std::vector<BandHappening> afterQso(const std::string& worked, double runMinutes, const Draw& draw);
  // A CQ or a repeat that none of the callers was answered at.
  [[nodiscard]] std::vector<BandHappening> unanswered(double runMinutes, const Draw& draw);
  // The operator sent B4 to `call`: a station worked before leaves; anyone else stays.
  [[nodiscard]] std::optional<BandHappening> before(const std::string& call);
  // A try of `call`'s QSO failed; said once, when he starts speaking slower.
  [[nodiscard]] std::optional<BandHappening> failedTry(const std::string& call);

  // In the order they came, the longest waiting first: he is the one the QSO machine calls the caller.
  [[nodiscard]] const std::vector<BandStation>& calling() const { return _calling; }
  [[nodiscard]] std::vector<std::string> callingCalls() const;
  [[nodiscard]] const BandStation* station(const std::string& call) const;
  [[nodiscard]] bool isSlower(const std::string& call) const;

  // The band's own draws, for the decisions taken around a QSO.
  [[nodiscard]] bool chance(double probability);
  [[nodiscard]] double uniform() { return _random.nextDouble(); }
  [[nodiscard]] std::size_t pick(std::size_t count);

 private:
  void _join(double runMinutes, double expected, const Draw& draw);
  void _callUnanswered(std::vector<BandHappening>& happened);
  [[nodiscard]] int _poisson(double mean);
  [[nodiscard]] int _mostCalling() const;
  [[nodiscard]] double _joiners() const;

  training::LifelikeRates _rates;
  training::TrainingMode _mode;
  Pcg32 _random;
  ActivityCurve _activity;
  std::vector<BandStation> _calling;
  // Every station worked so far, by call, with the exchange he sent.
  std::map<std::string, std::string> _worked;
  // Everyone who ever called, so that a new draw of the same call is not a second station.
  std::set<std::string> _seen;
};

}  // namespace voxtrel::contest_run
