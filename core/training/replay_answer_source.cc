// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/replay_answer_source.h"

namespace voxtrel::training {

// Rebuilds the callers of a run from its events and serves them in turn, or passes on another
// source's callers while recording them. The replayed list is fixed at construction; only the
// cursor moves.
ReplayAnswerSource ReplayAnswerSource::fromEvents(const std::vector<TrainingRunEvent>& events) {
  std::vector<ContestAnswer> answers;
  for (const auto& event : events) {
    if (event.type != "answer") continue;
    answers.push_back(ContestAnswer{.call = event.callsign,
                                    .exchange = event.exchange,
                                    .pileupCallsigns = event.pileupCallsigns,
                                    .mode = trainingModeFromId(event.modeId)});
  }
  return ReplayAnswerSource(std::move(answers));
}

ContestAnswer ReplayAnswerSource::generateAnswer() {
  if (_cursor >= _answers.size()) throw AnswerSourceExhausted(AnswerSourceExhausted::kReplayCompleted);
  return _answers[_cursor++];
}

ContestAnswer RecordingAnswerSource::generateAnswer() {
  ContestAnswer answer = _inner->generateAnswer();
  // Recorded before it is returned, so if the recorder throws, the caller does not get this
  // answer.
  _recorder(answer);
  return answer;
}

}  // namespace voxtrel::training
