// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/contest_answer_generator.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "common/normalize_callsign.h"

namespace voxtrel::contest_run {

void ContestAnswerGenerator::_buildPool() {
  // Normalised, blanks dropped, repeats dropped keeping the first: the pool order decides the draws. Only
  // stations the contest lets work the operator call him (W/VE in Sweepstakes).
  std::unordered_set<std::string> seen;
  const bool own = _files.masterScp && _files.dxcc;
  for (const auto& line : own ? _files.masterScp->calls : _pool.callsigns()) {
    std::string callsign = normalizeCallsign(line);
    if (callsign.empty() || !seen.insert(callsign).second || !_contestType->isHeard(callsign)) continue;
    // A call of his list that no entity claims could not say where he is.
    if (own && _files.dxcc->findCallsignDxccId(callsign) < 0) continue;
    _remainingCallsigns.push_back(std::move(callsign));
  }
  if (_drill && !_drill->focus.regions.empty()) {
    const auto& regions = _drill->focus.regions;
    const auto others = std::stable_partition(
        _remainingCallsigns.begin(), _remainingCallsigns.end(),
        [&](const std::string& call) { return std::ranges::find(regions, _drill->regionOf(call)) != regions.end(); });
    _drilledCallers = static_cast<std::size_t>(others - _remainingCallsigns.begin());
  }
  _poolBuilt = true;
}

int ContestAnswerGenerator::_pileupSize() const {
  if (_mode != training::TrainingMode::pileup) return 1;
  return std::max(training::parameters(_difficulty).extraPileupCallers + 1, 2);
}

std::size_t ContestAnswerGenerator::_drawCaller() {
  // Once the drilled regions' callers are all served, anybody left calls.
  const int left = static_cast<int>(_drilledCallers > 0 ? _drilledCallers : _remainingCallsigns.size());
  auto index = static_cast<std::size_t>(_random.nextCallsignIndex(left));
  if (!_drill) return index;
  int bestFit = -1;
  for (int candidate = 0; candidate < kDrillCandidates; ++candidate) {
    const auto drawn = candidate == 0 ? index : static_cast<std::size_t>(_random.nextCallsignIndex(left));
    const std::string& call = _remainingCallsigns[drawn];
    const auto& focus = _drill->focus;
    const int fit = training::drillFit(focus, call, focus.regions.empty() ? std::string() : _drill->regionOf(call),
                                       focus.voiceSets.empty() ? std::string() : _drill->voiceSetOf(call));
    if (fit > bestFit) {
      bestFit = fit;
      index = drawn;
    }
  }
  return index;
}

std::string ContestAnswerGenerator::_takeCaller(std::size_t index) {
  if (index < _drilledCallers) {
    // The drilled part of the pool closes over the gap first, so it stays in one piece.
    --_drilledCallers;
    std::swap(_remainingCallsigns[index], _remainingCallsigns[_drilledCallers]);
    index = _drilledCallers;
  }
  std::string caller = std::move(_remainingCallsigns[index]);
  _remainingCallsigns[index] = std::move(_remainingCallsigns.back());
  _remainingCallsigns.pop_back();
  return caller;
}

training::ContestAnswer ContestAnswerGenerator::generateAnswer() {
  if (!_poolBuilt) _buildPool();
  if (_remainingCallsigns.empty())
    throw training::AnswerSourceExhausted(training::AnswerSourceExhausted::kPoolExhausted);

  std::string caller = _takeCaller(_drawCaller());

  std::string exchange = _contestType->exchangeManager().generateExchange(_random, caller, _files.callHistory.get());

  std::vector<std::string> pileup{caller};
  const std::size_t wanted = std::min(static_cast<std::size_t>(_pileupSize()), _remainingCallsigns.size() + 1);
  // Companions are drawn without replacement and without leaving the pool (they may call later): a sparse
  // Fisher-Yates over the remaining list's indices.
  std::unordered_map<int, int> moved;
  int left = static_cast<int>(_remainingCallsigns.size());
  while (pileup.size() < wanted) {
    const int drawn = _random.nextCallsignIndex(left);
    const auto found = moved.find(drawn);
    const int chosen = found != moved.end() ? found->second : drawn;
    --left;
    const auto last = moved.find(left);
    moved[drawn] = last != moved.end() ? last->second : left;
    pileup.push_back(_remainingCallsigns[static_cast<std::size_t>(chosen)]);
  }
  return training::ContestAnswer{
      .call = std::move(caller), .exchange = std::move(exchange), .pileupCallsigns = std::move(pileup), .mode = _mode};
}

}  // namespace voxtrel::contest_run
