// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/band/lifelike_callers.h"

#include <algorithm>
#include <cctype>

#include "common/text_parsing.h"
#include "contest_run/qso_machines/callsign_similarity.h"

namespace voxtrel::contest_run {
namespace {

double minutesOf(std::int64_t runMs) { return static_cast<double>(runMs) / 60'000.0; }

// An empty token is not a number, though all_of alone would say so. The cast is needed because
// isdigit is undefined for negative values.
bool allDigits(const std::string& token) {
  return !token.empty() &&
         std::ranges::all_of(token, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

// The later members read _setup, not the parameter, which has been moved from; _setup must
// therefore stay declared first. A bandSeed changes the band's draws only, the signals keep the
// question seed. The contest type must be set, as it is dereferenced here.
LifelikeCallers::LifelikeCallers(Setup setup)
    : _setup(std::move(setup)),
      _band(_setup.rates, _setup.mode, _setup.bandSeed.value_or(_setup.questionSeed)),
      _signals(_setup.questionSeed, _setup.rates, _setup.stationZone, _setup.zoneOf),
      _asksForNumber(_setup.contestType->sendsMySerial()) {}

void LifelikeCallers::_tell(const BandHappening& happened) {
  if (_setup.onHappened) _setup.onHappened(happened);
}

void LifelikeCallers::_tell(std::vector<BandHappening> happened) {
  for (const auto& one : happened) _tell(one);
}

std::optional<LifelikeCallers::Callers> LifelikeCallers::_callers() const {
  // front() on an empty list is undefined, so this check has to come first.
  if (_band.calling().empty()) return std::nullopt;
  const BandStation& first = _band.calling().front();
  return Callers{.call = first.call, .exchange = first.exchange, .calling = _band.callingCalls()};
}

std::optional<LifelikeCallers::Callers> LifelikeCallers::open(std::int64_t runMs, const Band::Draw& draw) {
  _tell(_band.open(minutesOf(runMs), draw));
  return _callers();
}

std::optional<LifelikeCallers::Callers> LifelikeCallers::afterQso(const std::string& worked, std::int64_t runMs,
                                                                  const Band::Draw& draw) {
  // The count of corrections belongs to one QSO; without the reset, the same station calling again
  // later would start with corrections used up.
  _correcting.clear();
  _corrections = 0;
  _tell(_band.afterQso(worked, minutesOf(runMs), draw));
  return _callers();
}

std::optional<LifelikeCallers::Callers> LifelikeCallers::unanswered(std::int64_t runMs, const Band::Draw& draw) {
  _tell(_band.unanswered(minutesOf(runMs), draw));
  return _callers();
}

std::optional<LifelikeCallers::Callers> LifelikeCallers::before(const std::string& call, std::int64_t runMs,
                                                                const Band::Draw& draw) {
  const auto sent = _band.before(call);
  // No value here means nothing has changed, so nothing is told and nobody is drawn.
  if (!sent) return std::nullopt;
  _tell(*sent);
  // Whoever was waiting calls now; a frequency left empty brings somebody at the next CQ.
  if (_band.calling().empty()) _tell(_band.unanswered(minutesOf(runMs), draw));
  return _callers();
}

std::optional<std::string> LifelikeCallers::exchangeOf(const std::string& call) const {
  const BandStation* station = _band.station(call);
  return station ? std::optional(station->exchange) : std::nullopt;
}

void LifelikeCallers::failedTry(const std::string& call) {
  if (auto slower = _band.failedTry(call)) _tell(*slower);
}

// Resets both measures that answerReport checks, the time and the QSO count, so the question for
// the call is not due again at once.
void LifelikeCallers::ownCallSent(std::int64_t runMs) {
  _ownCallAtMs = runMs;
  _qsosSinceOwnCall = 0;
}

// Changes one digit of the serial: "599 123" can become "599 128" or "599 153". Empty when no
// token qualifies, and the caller of this method then drops the correction.
std::string LifelikeCallers::_wrongSerial(const std::string& exchange) {
  std::vector<std::string> tokens;
  for (const auto token : splitText(exchange, ' ')) tokens.emplace_back(token);
  // The serial is the first number that is not the signal report.
  for (auto& token : tokens) {
    if (!allDigits(token) || token == "59" || token == "599") continue;
    // Picks the last digit or the one before it; a serial of one digit has only the one to pick.
    char& digit = token[token.size() - 1 - _band.pick(std::min<std::size_t>(token.size(), 2))];
    // The step is 1 to 9, modulo 10, so the digit always changes: 7 with a pick of 4 becomes 12 %
    // 10 = 2.
    digit = static_cast<char>('0' + (digit - '0' + 1 + static_cast<int>(_band.pick(9))) % 10);
    std::string wrong;
    for (const auto& part : tokens) wrong += (wrong.empty() ? "" : " ") + part;
    return wrong;
  }
  return {};
}

// Decided in a fixed order: a wrong call first, then at most one question, then a slip in his own
// serial. The first that applies ends the method, and nullptr leaves the plain answer to the QSO
// machine.
SingleCallRunEventPtr LifelikeCallers::answerReport(const ReportMyExchange& report, std::int64_t runMs) {
  const training::LifelikeRates& rates = _setup.rates;
  // A call sent with one or two characters wrong is corrected or taken; anything further off he answers
  // as any caller does.
  if (report.submittedCall != report.call && calculateMismatch(report.call, report.submittedCall) > 2) return nullptr;
  if (report.submittedCall != report.call) {
    // A different caller than the one last corrected starts with a fresh count.
    if (_correcting != report.call) {
      _correcting = report.call;
      _corrections = 0;
    }
    // Once the corrections are used up he takes the wrong call, so an operator who keeps sending
    // it does not hold the QSO open for ever.
    if (_corrections < kMostCorrections && _band.chance(rates.correctsCall)) {
      ++_corrections;
      _tell({CallerBehaviour::correctedCall, report.call, report.submittedCall});
      return std::make_shared<CallerAnswers>(std::make_shared<PlayCorrection>(report.call, report.exchange));
    }
    _tell({CallerBehaviour::acceptedWrongCall, report.call, report.submittedCall});
    return std::make_shared<CallerAnswers>(std::make_shared<PlayExchange>(report.exchange, false));
  }
  // Both limits are strict: exactly 60 seconds is not yet due, and neither is the third QSO, but
  // the fourth is. The time starts at 0, so the opening minute of the run is free.
  const bool ownCallDue = runMs - _ownCallAtMs > kOwnCallDue.count() || _qsosSinceOwnCall > kQsosOwnCallDue;
  const double again = rates.askAgain;
  const double number = again + (_asksForNumber ? rates.askNumber : 0.0);
  // One draw is held against running sums, so at most one question is asked. With rates of 0.05,
  // 0.03 and 0.10 the bounds are 0.05, 0.08 and 0.18, and a draw of 0.06 asks for the number. A
  // question that is not due adds 0 and its range is empty. The order here must match the choice
  // below.
  const double yourCall = number + (ownCallDue ? rates.askYourCall : 0.0);
  const double draw = _band.uniform();
  if (draw < yourCall) {
    const CallerQuestion question =
        draw < again ? CallerQuestion::again : (draw < number ? CallerQuestion::number : CallerQuestion::yourCall);
    const CallerBehaviour behaviour = question == CallerQuestion::again    ? CallerBehaviour::askedAgain
                                      : question == CallerQuestion::number ? CallerBehaviour::askedNumber
                                                                           : CallerBehaviour::askedYourCall;
    _tell({behaviour, report.call, ""});
    return std::make_shared<CallerAsks>(question);
  }
  // Asked only where this caller sends a serial; the chance is then drawn even if the exchange
  // turns out to hold no usable number.
  if (_setup.contestType->callerSendsSerial(report.call) && _band.chance(rates.wrongSerial)) {
    if (std::string wrong = _wrongSerial(report.exchange); !wrong.empty()) {
      _tell({CallerBehaviour::correctedSerial, report.call, wrong});
      return std::make_shared<CallerAnswers>(std::make_shared<PlayCorrectedExchange>(wrong, report.exchange));
    }
  }
  return nullptr;
}

bool LifelikeCallers::givesExchangeUnasked(const std::vector<std::string>& calling, const std::string& call) {
  // With two or more calling, the answer is no without a draw.
  if (calling.size() >= 2 || !_band.chance(_setup.rates.exchangeUnasked)) return false;
  _tell({CallerBehaviour::exchangeUnasked, call, ""});
  return true;
}

std::string LifelikeCallers::answersPartialNotHis(const std::string& partial, const std::string& call) {
  std::vector<std::string> others;
  for (const auto& calling : _band.callingCalls()) {
    // A station whose call holds the partial has good reason to answer, so he is no candidate
    // here.
    if (calling != call && calling.find(partial) == std::string::npos) others.push_back(calling);
  }
  // The empty check comes first: it saves the draw and keeps the index below valid.
  if (others.empty() || !_band.chance(_setup.rates.answersPartialNotHis)) return {};
  const std::string& sloppy = others[_band.pick(others.size())];
  _tell({CallerBehaviour::answeredPartialNotHis, sloppy, partial});
  return sloppy;
}

std::optional<std::chrono::milliseconds> LifelikeCallers::tailEnd() {
  if (!_band.chance(_setup.rates.tailEnd)) return std::nullopt;
  // Spread evenly over the longest overlap: a draw of 0.25 gives 200 ms.
  const auto overlap = std::chrono::milliseconds(static_cast<std::int64_t>(_band.uniform() * kLongestTailEnd.count()));
  // The overlap is returned even when nobody is waiting; only the telling needs a station to name.
  if (!_band.calling().empty()) _tell({CallerBehaviour::tailEnd, _band.calling().front().call, ""});
  return overlap;
}

std::string LifelikeCallers::doubler(const std::string& call) {
  std::vector<std::string> others;
  for (const auto& calling : _band.callingCalls()) {
    // The station being answered cannot double with himself, so a lone caller never gives a
    // doubler.
    if (calling != call) others.push_back(calling);
  }
  if (others.empty() || !_band.chance(_setup.rates.doubler)) return {};
  const std::string& doubling = others[_band.pick(others.size())];
  _tell({CallerBehaviour::doubler, doubling, call});
  return doubling;
}

training::HeardTransmission::OnTheBand LifelikeCallers::air(const std::vector<std::string>& speakers,
                                                            std::int64_t runMs, bool calling) {
  // Each station's fading runs on a clock of his own that moves on with each of his transmissions, so his
  // path fades the same at every replay, however the run's moments fall.
  training::HeardTransmission::OnTheBand band{.atMs = runMs};
  // Only a station speaking alone is slowed; among several speakers the flag stays false.
  band.slower = speakers.size() == 1 && _band.isSlower(speakers.front());
  for (const auto& speaker : speakers) {
    // A draw of 0.5 starts a caller at 0.65 seconds. Stations who answer start at 0 and take no
    // draw.
    const double start =
        calling ? kEarliestStartSeconds + (kLatestStartSeconds - kEarliestStartSeconds) * _band.uniform() : 0.0;
    // The map starts a new station at 0 and the count is raised after reading, so his first
    // transmission fades from 0 seconds and his third from 14.
    const int heard = _transmissions[speaker]++;
    band.voices.push_back(
        {.startSeconds = start, .fadeAtSeconds = heard * kFadeSecondsPerTransmission, .signal = _signals.of(speaker)});
  }
  return band;
}

}  // namespace voxtrel::contest_run
