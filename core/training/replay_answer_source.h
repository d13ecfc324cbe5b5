// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "training/contest_answer.h"
#include "training/training_run_event.h"

namespace voxtrel::training {

// The callers recorded in an earlier run, served once each in their order.
class ReplayAnswerSource final : public AnswerSource {
 public:
  explicit ReplayAnswerSource(std::vector<ContestAnswer> answers) : _answers(std::move(answers)) {}

  // The "answer" events of a run, in order. An empty source means there is nothing to replay.
  [[nodiscard]] static ReplayAnswerSource fromEvents(const std::vector<TrainingRunEvent>& events);

  [[nodiscard]] ContestAnswer generateAnswer() override;
  [[nodiscard]] std::size_t size() const { return _answers.size(); }
  [[nodiscard]] bool empty() const { return _answers.empty(); }

 private:
  const std::vector<ContestAnswer> _answers;
  std::size_t _cursor = 0;
};

// Hands every answer its inner source serves to a recorder, so the run can be replayed later. An
// exhausted inner source passes its exhaustion through, unrecorded.
class RecordingAnswerSource final : public AnswerSource {
 public:
  using Recorder = std::function<void(const ContestAnswer&)>;

  RecordingAnswerSource(std::unique_ptr<AnswerSource> inner, Recorder recorder)
      : _inner(std::move(inner)), _recorder(std::move(recorder)) {}

  [[nodiscard]] ContestAnswer generateAnswer() override;

 private:
  std::unique_ptr<AnswerSource> _inner;
  Recorder _recorder;
};

}  // namespace voxtrel::training
