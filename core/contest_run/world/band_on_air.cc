// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/band_on_air.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/qso_machines/search_and_pounce_state.h"
#include "contest_run/world/station_speech.h"
#include "training/band_rates.h"
#include "training/lifelike_rates.h"
#include "common/session_random.h"

namespace voxtrel::contest_run {
namespace {

// How many letters of a call a runner who heard only part of it comes back with.
constexpr std::size_t kPartialLetters = 2;

// The call of the runner whose CQ the QSO machine is listening to, or null in any other state;
// callers take null as "leave the machine alone". The pointer reaches into that state, so it is to
// be used before the machine moves on.
const std::string* listeningTo(const SingleCallStateMachine& machine) {
  const auto* listening = kindAs<SpListeningCq>(*machine.currentState());
  return listening == nullptr ? nullptr : &listening->call;
}

}  // namespace

// The runner the radio is on as the QSO's next station; when the radio is on nobody, the nearest runner,
// whom the operator hears only as far off as he is.
class BandOnAir::Stations final : public training::AnswerSource {
 public:
  explicit Stations(BandOnAir& band) : _band(band) {}
  training::ContestAnswer generateAnswer() override {
    // The band is brought up to the present second first, so that the choice is made among the
    // runners there now.
    _band._catchUp();
    const Runner* runner = _band._onFrequency();
    // The largest distance there is takes away the limit, so this finds nobody just when the band
    // is empty.
    if (runner == nullptr) runner = _band._band.nearest(_band._vfo.hz(), std::numeric_limits<std::int64_t>::max());
    if (runner == nullptr) throw training::AnswerSourceExhausted(training::AnswerSourceExhausted::kPoolExhausted);
    return {.call = runner->call,
            .exchange = runner->exchange,
            .pileupCallsigns = {runner->call},
            .mode = training::TrainingMode::searchAndPounce};
  }

 private:
  BandOnAir& _band;
};

// The runners, the picks, the spots and the heard callers each draw from a stream of their own,
// derived from the question seed under a separate label. A draw more in one, as when tuning brings
// more runners within reach, leaves the others as they were.
BandOnAir::BandOnAir(Setup setup, ContestDataManager& data, ContestTimer& timer, RunTimeline& timeline, Vfo& vfo,
                     Band::Draw draw)
    : _setup(std::move(setup)),
      _data(data),
      _timer(timer),
      _timeline(timeline),
      _vfo(vfo),
      _draw(std::move(draw)),
      _band({.band = _setup.band,
             .rates = training::bandRates(_setup.difficulty),
             .seed = SessionRandom::_derive(_setup.questionSeed, "band runners")}),
      _signals(_setup.questionSeed, training::lifelikeRates(_setup.difficulty), _setup.stationZone, _setup.zoneOf),
      _random(static_cast<std::uint64_t>(SessionRandom::_derive(_setup.questionSeed, "band picks"))),
      _spotRandom(static_cast<std::uint64_t>(SessionRandom::_derive(_setup.questionSeed, "band spots"))),
      _callerRandom(static_cast<std::uint64_t>(SessionRandom::_derive(_setup.questionSeed, "band callers"))),
      _renderer(data.audioLoader, _setup.difficulty, nullptr, _setup.voiceOf),
      _stations(std::make_unique<Stations>(*this)) {
  // The band is run up to the timer's second here, so what has happened so far is recorded before
  // the first station is asked for.
  _catchUp();
}

// From here on the band plays and follows the dial. The player is set to the present frequency at
// once; later tunings move it first and then let `_follow` look for a new runner. `stop` undoes
// the subscription and the timer.
void BandOnAir::attach(SingleCallStateMachine& machine) {
  _machine = &machine;
  _data.audioPlayer.tuneTo(_vfo.hz());
  _subscriptions += _vfo.onTuned([this](std::int64_t hz) {
    _data.audioPlayer.tuneTo(hz);
    _follow();
  });
  _scheduleTick();
}

void BandOnAir::_scheduleTick() {
  // The timer is started anew after its tick, and no longer once the band's life has ended; `stop`
  // cancels the one still waiting.
  _ticking = _timeline.startTimer(std::chrono::seconds(1), [this] {
    _tick();
    if (!_life.ended()) _scheduleTick();
  });
}

// Ending the life makes renders still under way drop their sound when they come back. With the
// machine gone, `_follow`, `_tick` and `pounce` return at once if they are still called.
void BandOnAir::stop() {
  _life.end();
  _ticking.cancel();
  _subscriptions.cancelAll();
  _machine = nullptr;
}

// Moves the band to the timer's whole second, records what happened on the way and plans the spots
// from it. Spots are delivered after the happenings are handled, so one due within the same
// stretch still appears now. Whatever looks for a runner calls this first.
void BandOnAir::_catchUp() {
  for (const auto& happened : _band.advanceTo(_timer.elapsed().count(), _draw)) {
    _setup.recorder->runnerHappened(happened);
    _spot(happened);
  }
  _deliverSpots();
}

void BandOnAir::_spot(const RunnerHappening& happened) {
  // Returning before the first draw keeps stopped runners from using up the spots' random stream.
  if (_setup.spots == nullptr || happened.kind == RunnerHappening::Kind::stopped) return;
  const auto& rates = training::bandRates(_setup.difficulty);
  // The spot comes some seconds after the happening: one at second 100 with a delay of 45 is due
  // at 145.
  const auto due = happened.atSecond + static_cast<std::int64_t>(
                                           _spotRandom.nextBetween(rates.earliestSpotSeconds, rates.latestSpotSeconds));
  std::string call = happened.call;
  if (_spotRandom.nextDouble() < rates.bustedSpots) {
    // One character copied wrong by whoever spotted him: a letter for a letter, a digit for a digit.
    const std::size_t at = _spotRandom.nextBelow(static_cast<std::uint32_t>(call.size()));
    const bool digit = std::isdigit(static_cast<unsigned char>(call[at])) != 0;
    const std::string_view kind = digit ? "0123456789" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // A shift from 1 to one less than the set's size cannot land on the same character: '9'
    // shifted by 3 becomes (9 + 3) % 10, a '2'.
    const auto shift = 1 + _spotRandom.nextBelow(static_cast<std::uint32_t>(kind.size() - 1));
    const auto was = kind.find(call[at]);
    // A character in neither set, such as '/', is not found and the call stays right.
    if (was != std::string_view::npos) call[at] = kind[(was + shift) % kind.size()];
  }
  _pendingSpots.emplace(due,
                        BandMapEntry{.hz = happened.hz, .call = std::move(call), .kind = BandMapEntry::Kind::spot});
}

void BandOnAir::_deliverSpots() {
  // The earliest due comes first, so the loop may stop at the first that is not yet due. The
  // band's own second is the measure, not the timer's.
  while (!_pendingSpots.empty() && _pendingSpots.begin()->first <= _band.second()) {
    _setup.spots->place(std::move(_pendingSpots.begin()->second));
    _pendingSpots.erase(_pendingSpots.begin());
  }
}

std::optional<std::int64_t> BandOnAir::frequencyOf(const std::string& call) const {
  const Runner* runner = _band.find(call);
  return runner == nullptr ? std::nullopt : std::optional(runner->hz);
}

// `kHearsHz` is the distance within which the operator and a runner hear each other, as `pounce`
// also has it; `_tick` renders sound by `kReachHz` instead.
const Runner* BandOnAir::_onFrequency() const { return _band.nearest(_vfo.hz(), kHearsHz); }

// Hands the QSO machine the runner now on the frequency, but just while it listens to a CQ: tuning
// in the middle of a QSO leaves that QSO alone. With nobody on the frequency the machine keeps its
// last station. The runner is looked up after the catching up, which may change who is there.
void BandOnAir::_follow() {
  if (_machine == nullptr || _life.ended()) return;
  _catchUp();
  const std::string* station = listeningTo(*_machine);
  const Runner* runner = _onFrequency();
  if (station == nullptr || runner == nullptr || runner->call == *station) return;
  _machine->transition(std::make_shared<NextCall>(runner->call, runner->exchange, std::vector<std::string>{}));
}

void BandOnAir::_tick() {
  if (_machine == nullptr || _life.ended()) return;
  const std::int64_t second = _timer.elapsed().count();
  // Read before `_follow`, which moves the band on; the seconds between the two values are what
  // this tick may sound.
  const std::int64_t before = _band.second();
  _follow();
  // Without this, a band that stood still would be searched for an empty stretch of time.
  if (_band.second() == before) return;
  // Only the runners the receiver can hear are rendered: each starts his CQ when his QSO cycle begins. The
  // one the QSO machine follows is heard from its own states.
  const std::string* station = listeningTo(*_machine);
  const auto now = static_cast<double>(second);
  const auto since = static_cast<double>(before);
  // The start is left out and the end taken in, so that a moment on the border belongs to one
  // stretch: from 10 to 12, a CQ at 12.0 is heard now and one at 10.0 is not.
  const auto within = [&](double moment) { return moment > since && moment <= now; };
  for (const Runner& runner : _band.runners()) {
    // The followed runner is passed over, or he would be heard twice.
    if (std::abs(runner.hz - _vfo.hz()) > kReachHz || (station != nullptr && *station == runner.call)) continue;
    // What of his QSO cycle begins within the seconds the band just moved on: his CQ, his caller's call
    // (heard weaker than he is, or not at all from the skip zone), his answer to that caller.
    const double cq = runner.cycleStart(now);
    // The caller comes in when the CQ is over, and the runner answers when his listening time is.
    const double called = cq + Runner::kCqSeconds;
    const double answered = called + Runner::kListeningSeconds;
    if (within(cq)) {
      _onTheAir(
          stationSpeech(SpListeningCq(runner.call, runner.exchange), nullptr, _speech(runner.call, _setup.stationCall)),
          runner, now, 0.0)
          .detach();
    }
    if (within(called)) {
      const auto& pool = _data.callsignLoader.callsigns();
      if (pool.empty()) continue;
      const std::string& caller = pool[_callerRandom.nextBelow(static_cast<std::uint32_t>(pool.size()))];
      // Kept even when the caller himself cannot be heard here, because the runner's answer names
      // him.
      _callers[runner.call] = caller;
      if (runner.callersDb) {
        std::vector<Transmission> call{
            {.parts = {{.voiceSet = _setup.voiceOf(caller), .text = caller}}, .speaker = caller}};
        // The caller borrows the runner's signal and frequency, lowered by `callersDb`: a value of
        // 6 makes him 6 dB weaker.
        _onTheAir(std::move(call), runner, now, -*runner.callersDb).detach();
      }
    }
    // Without a caller on record, as when the radio came within reach after the call, there is
    // nobody to answer and the runner stays silent.
    if (const auto caller = _callers.find(runner.call); within(answered) && caller != _callers.end()) {
      _onTheAir(stationSpeech(SpWaitingHisExchange(runner.call, runner.exchange), nullptr,
                              _speech(runner.call, caller->second)),
                runner, now, 0.0)
          .detach();
    }
  }
}

// What `stationSpeech` needs to voice this runner; `answering` is the call he speaks to, the
// operator's own or that of another caller.
SpeechContext BandOnAir::_speech(const std::string& call, std::string answering) const {
  return {.callerVoice = _setup.voiceOf(call),
          .voiceOfCall = _setup.voiceOf,
          .stationCallsign = std::move(answering),
          .spokenExchange = [contest = _setup.contestType](const std::string& exchange, const std::string& callsign) {
            return contest->spokenExchange(exchange, callsign);
          }};
}

// Renders a runner's or his caller's words and mixes them in beside what is already playing. The
// arguments are copies because the task is detached: it outlives the tick that started it, and the
// band may have dropped the runner by then.
async::Task<void> BandOnAir::_onTheAir(std::vector<Transmission> heard, Runner runner, double atSeconds,
                                       double belowDb) {
  const async::LifeToken::Watch life = _life.watch();
  audio::StationSignal signal = _signals.of(runner.call);
  signal.gainDb += belowDb;
  for (Transmission transmission : heard) {
    // A reset would cut off the other stations being heard.
    transmission.resetsStream = false;
    auto rendered =
        co_await _timeline.awaited(_renderer.render(std::move(transmission), _data.appSettings.phonicType(), life));
    // Checked before the player is touched, since the band may have been stopped during the
    // render.
    if (!rendered || life.ended()) co_return;
    _data.audioPlayer.playAlongside(audio::applyStationSignal(rendered->pcm, signal, atSeconds),
                                    {.stationHz = runner.hz});
  }
}

// The operator calls the runner he is listening to, who picks among the callers. The result is
// what is heard when the operator is not answered: his own call, followed by the runner's reply to
// someone else or his request for a repeat. It is empty when there was nobody to call, and also
// when the runner picked the operator, so that the QSO can go on.
std::optional<BandOnAir::Answer> BandOnAir::pounce() {
  if (_machine == nullptr || _life.ended()) return std::nullopt;
  const std::string* station = listeningTo(*_machine);
  if (station == nullptr) return std::nullopt;
  _catchUp();
  // Looked up after the catching up, as he may have left the band meanwhile.
  const Runner* runner = _band.find(*station);
  PickHappening happening{.runner = *station};
  // Takes the happening by reference, so each path must fill in its outcome before calling this.
  const auto tell = [&] { _setup.recorder->picked(happening); };
  Transmission myCall{
      .parts = {{.voiceSet = kOperatorVoice, .text = _setup.stationCall}}, .isMyAudio = true, .resetsStream = true};
  // Off his frequency, or gone: he does not hear the call at all.
  if (runner == nullptr || std::abs(runner->hz - _vfo.hz()) > kHearsHz) {
    // Recorded with no callers and no weights. Nothing is drawn, and a request for a partial still
    // stands.
    tell();
    Answer unheard{.stationHz = _vfo.hz()};
    unheard.heard.push_back(std::move(myCall));
    return unheard;
  }
  const auto& rates = training::bandRates(_setup.difficulty);
  // Called while the runner is still heard talking (his CQ, or his QSO with another) is called over him.
  happening.calling.push_back({.call = _setup.stationCall,
                               .loudnessDb = _signals.of(runner->call).gainDb + _setup.operatorDb,
                               .overTheRunner = _data.audioPlayer.hasActiveSegment()});
  // With a most of 3 this gives 1 to 3 rivals. They join behind the operator, who must stay first:
  // the test for `pick.picked == 0` below counts on it.
  const auto others = 1 + _random.nextBelow(static_cast<std::uint32_t>(rates.mostCallersEach));
  const auto& pool = _data.callsignLoader.callsigns();
  for (std::uint32_t k = 0; k < others && !pool.empty(); ++k) {
    // His own callers: calls of the pool, drawn by the band, who leave the run's callers as they were.
    const std::string& other = pool[_random.nextBelow(static_cast<std::uint32_t>(pool.size()))];
    // A drawn call equal to the operator's own is dropped, not drawn again, so there may be fewer
    // rivals than planned.
    if (other == _setup.stationCall) continue;
    // Loudness runs from 0 down to -20 dB, and about one in five calls over the runner. Braces
    // evaluate from left to right, so the two draws keep their order at a replay.
    happening.calling.push_back(
        {.call = other, .loudnessDb = -20.0 * _random.nextDouble(), .overTheRunner = _random.nextDouble() < 0.2});
  }
  const RunnerPick pick = pickCaller(happening.calling, _random);
  happening.weights = pick.weights;
  const PileupCall& answered = happening.calling[pick.picked];
  // A runner who asked for a partial takes the station he asked for.
  const bool askedForMe = _askedFor && _askedFor->first == runner->call && _askedFor->second == _setup.stationCall;
  // A request holds for one heard call. It is cleared after the test above and before a new
  // partial may set it again.
  _askedFor.reset();
  // Having been asked for outweighs the pick just drawn, even one that fell on another caller.
  if (askedForMe || (pick.picked == 0 && !pick.partial)) {
    happening.outcome = PickHappening::Outcome::operatorPicked;
    happening.answered = _setup.stationCall;
    tell();
    return std::nullopt;
  }
  const std::string voice = _setup.voiceOf(runner->call);
  Transmission answer{.speaker = runner->call};
  if (pick.partial) {
    happening.outcome = PickHappening::Outcome::partial;
    // The last two characters: "K1ABC" is heard as "BC". The `min` keeps a shorter call from
    // running below its start.
    happening.answered = answered.call.substr(answered.call.size() - std::min(answered.call.size(), kPartialLetters));
    // The full call is kept, although the runner says two letters, so that the next `pounce` can
    // tell whether he meant the operator.
    _askedFor.emplace(runner->call, answered.call);
    answer.parts = {{.voiceSet = voice, .text = happening.answered},
                    {.kind = SpokenPart::Kind::clip, .voiceSet = voice, .text = "AGN.wav"}};
  } else {
    happening.outcome = PickHappening::Outcome::other;
    happening.answered = answered.call;
    const SpWaitingHisExchange replying(runner->call, runner->exchange);
    auto reply = stationSpeech(replying, nullptr, _speech(runner->call, answered.call));
    // With no speech for this state, the answer keeps its speaker and has no parts.
    if (!reply.empty()) answer = std::move(reply.front());
  }
  tell();
  // The operator's call goes in first and the runner's words second, the order in which `_answer`
  // plays them.
  Answer heard{.stationHz = runner->hz};
  heard.heard.push_back(std::move(myCall));
  heard.heard.push_back(std::move(answer));
  return heard;
}

// Queues the transmissions of an `Answer` in their order, each rendered before the next is begun.
async::Task<void> BandOnAir::_answer(std::vector<Transmission> heard, std::int64_t stationHz) {
  const async::LifeToken::Watch life = _life.watch();
  // One after another, so the letter styles drawn come in the same order at every replay.
  for (Transmission& transmission : heard) {
    // Both flags are read before the transmission is moved into the renderer.
    const bool mine = transmission.isMyAudio;
    const bool reset = transmission.resetsStream;
    auto rendered =
        co_await _timeline.awaited(_renderer.render(std::move(transmission), _data.appSettings.phonicType(), life));
    // A failed render or a stopped band drops the rest of the answer too.
    if (!rendered || life.ended()) co_return;
    (void)_data.audioPlayer.addAudioData(std::move(rendered->pcm),
                                         {.isMyAudio = mine,
                                          .isResetCurrentStream = reset,
                                          .stationHz = mine ? std::nullopt : std::optional(stationHz)});
  }
}

}  // namespace voxtrel::contest_run
