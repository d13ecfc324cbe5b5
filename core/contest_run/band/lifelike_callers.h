// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contest_run/band/band.h"
#include "contest_run/band/station_signals.h"
#include "contest_run/qso_machines/single_call_run_event.h"
#include "contest_run/qso_machines/single_call_run_state.h"
#include "contest_type/contest_type.h"
#include "training/heard_transmission.h"

namespace voxtrel::contest_run {

// The band around the QSO machine with lifelike callers: who calls, who answers the operator's report and
// how (a question, a correction, a wrong call taken), who slows down, tail-ends, doubles or calls again,
// and how each station's signal comes in. The session asks it at each step of a QSO and plays what it
// decides; every decision it takes is told to `onHappened` for the run's log.
class LifelikeCallers {
 public:
  using Happened = std::function<void(const BandHappening&)>;
  struct Setup {
    training::LifelikeRates rates;
    training::TrainingMode mode = training::TrainingMode::run;
    std::int64_t questionSeed = 0;
    // The band's own draws (how many call, and when) from this seed instead of the question seed.
    std::optional<std::int64_t> bandSeed;
    std::shared_ptr<const contest_type::ContestType> contestType;
    std::optional<std::int64_t> stationZone;
    StationSignals::ZoneOf zoneOf;
    Happened onHappened;
  };
  // Who calls now: the caller the QSO machine follows, his exchange, and everyone calling, him first.
  struct Callers {
    std::string call;
    std::string exchange;
    std::vector<std::string> calling;
  };
  // The operator goes without sending his own call for longer than this, or for more QSOs, and callers
  // start asking for it.
  static constexpr std::chrono::milliseconds kOwnCallDue{60'000};
  static constexpr int kQsosOwnCallDue = 3;
  static constexpr int kMostCorrections = 2;
  // A tail-ender starts up to this long before the operator's TU ends.
  static constexpr std::chrono::milliseconds kLongestTailEnd{800};
  // Callers start within this of the operator's last word, each at his own moment.
  static constexpr double kEarliestStartSeconds = 0.1;
  static constexpr double kLatestStartSeconds = 1.2;
  // How far a station's fading moves on between two of his transmissions.
  static constexpr double kFadeSecondsPerTransmission = 7.0;

  explicit LifelikeCallers(Setup setup);

  // Each gives the callers now, or none when nobody calls and no station is left to draw.
  [[nodiscard]] std::optional<Callers> open(std::int64_t runMs, const Band::Draw& draw);
  [[nodiscard]] std::optional<Callers> afterQso(const std::string& worked, std::int64_t runMs, const Band::Draw& draw);
  [[nodiscard]] std::optional<Callers> unanswered(std::int64_t runMs, const Band::Draw& draw);
  // The operator sent B4 to `call`: the callers now when he was a station worked before and left.
  [[nodiscard]] std::optional<Callers> before(const std::string& call, std::int64_t runMs, const Band::Draw& draw);
  [[nodiscard]] std::vector<std::string> calling() const { return _band.callingCalls(); }

  // How the caller answers the operator's report that he takes as his; none for the plain roger and
  // exchange.
  [[nodiscard]] SingleCallRunEventPtr answerReport(const ReportMyExchange& report, std::int64_t runMs);
  // The exchange of a station calling, for when he takes a report as his.
  [[nodiscard]] std::optional<std::string> exchangeOf(const std::string& call) const;
  // A try of the QSO with `call` failed (he was asked again, or the call sent was wrong).
  void failedTry(const std::string& call);
  // The operator sent his own call; a QSO was logged.
  void ownCallSent(std::int64_t runMs);
  void qsoLogged() { ++_qsosSinceOwnCall; }

  // Whether the lone caller gives his exchange unasked as he calls now.
  [[nodiscard]] bool givesExchangeUnasked(const std::vector<std::string>& calling, const std::string& call);
  // A station whose call does not hold `partial` but who answers the query all the same; empty for none.
  [[nodiscard]] std::string answersPartialNotHis(const std::string& partial, const std::string& call);
  // How long before the TU ends the next caller starts over it; none when he waits for it.
  [[nodiscard]] std::optional<std::chrono::milliseconds> tailEnd();
  // A station who calls on over the first words of the operator's report to `call`; empty for none.
  [[nodiscard]] std::string doubler(const std::string& call);

  // How the band brings a transmission of `speakers` (one, or a pile-up's) heard at `runMs`; `calling`
  // when they are calling the operator (each starts at his own moment), else they answer at once.
  [[nodiscard]] training::HeardTransmission::OnTheBand air(const std::vector<std::string>& speakers, std::int64_t runMs,
                                                           bool calling);

 private:
  [[nodiscard]] std::optional<Callers> _callers() const;
  void _tell(std::vector<BandHappening> happened);
  void _tell(const BandHappening& happened);
  [[nodiscard]] std::string _wrongSerial(const std::string& exchange);

  Setup _setup;
  Band _band;
  StationSignals _signals;
  // Whether the operator sends a serial, which a caller may ask for again.
  bool _asksForNumber;
  std::int64_t _ownCallAtMs = 0;
  int _qsosSinceOwnCall = 0;
  // Corrections of his call the caller of the QSO now has made.
  std::string _correcting;
  int _corrections = 0;
  // How many transmissions each station has made.
  std::map<std::string, int> _transmissions;
};

}  // namespace voxtrel::contest_run
