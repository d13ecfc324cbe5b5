#pragma once

#include <memory>
#include <string>
#include <vector>

#include "callsign/callsign_loader.h"
#include "contest_type/contest_type.h"
#include "training/contest_answer.h"
#include "training/session_random.h"
#include "training/training_difficulty.h"
#include "training/training_mode.h"

namespace voxtrel::contest_run {

// Invents a run's callers from the callsign pool with the run's random source: no callsign calls twice in
// one run, and the same question seed gives the same callers, exchanges and pile-ups.
class ContestAnswerGenerator final : public training::AnswerSource {
 public:
  ContestAnswerGenerator(const callsign::CallsignLoader& pool,
                         std::shared_ptr<const contest_type::ContestType> contestType, training::TrainingMode mode,
                         training::TrainingDifficulty difficulty, training::SessionRandom& random)
      : _pool(pool), _contestType(std::move(contestType)), _mode(mode), _difficulty(difficulty), _random(random) {}

  [[nodiscard]] training::ContestAnswer generateAnswer() override;

 private:
  void _buildPool();
  [[nodiscard]] int _pileupSize() const;

  const callsign::CallsignLoader& _pool;
  std::shared_ptr<const contest_type::ContestType> _contestType;
  training::TrainingMode _mode;
  training::TrainingDifficulty _difficulty;
  training::SessionRandom& _random;
  bool _poolBuilt = false;
  std::vector<std::string> _remainingCallsigns;
};

}  // namespace voxtrel::contest_run
