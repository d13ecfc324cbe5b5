// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>

#include <memory>
#include <string>
#include <vector>

#include "callsign/call_history.h"
#include "callsign/callsign_loader.h"
#include "callsign/master_scp.h"
#include "dxcc/dxcc_manager.h"
#include "contest_type/contest_type.h"
#include "training/contest_answer.h"
#include "training/drill_focus.h"
#include "common/session_random.h"
#include "training/training_difficulty.h"
#include "training/training_mode.h"

namespace voxtrel::contest_run {

// Invents a run's callers from the callsign pool with the run's random source: no callsign calls twice in
// one run, and the same question seed gives the same callers, exchanges and pile-ups. A drill of regions
// serves the callers of its regions while the pool holds any; of a dozen callers drawn, it takes the one who
// fits it best (the first of equals), so its callers are the drill's and still the seed's.
class ContestAnswerGenerator final : public training::AnswerSource {
 public:
  struct Drill {
    training::DrillFocus focus;
    std::function<std::string(const std::string& call)> regionOf;
    // For an older drill, which named the voice sets its callers spoke with.
    std::function<std::string(const std::string& call)> voiceSetOf;
  };
  static constexpr int kDrillCandidates = 12;

  ContestAnswerGenerator(const callsign::CallsignLoader& pool,
                         std::shared_ptr<const contest_type::ContestType> contestType, training::TrainingMode mode,
                         training::TrainingDifficulty difficulty, SessionRandom& random,
                         std::optional<Drill> drill = std::nullopt)
      : _pool(pool),
        _contestType(std::move(contestType)),
        _mode(mode),
        _difficulty(difficulty),
        _random(random),
        _drill(std::move(drill)) {}

  // The operator's own files, where he has them: callers from his MASTER.SCP (the calls the prefix table
  // places) instead of the pool, and the values his call history keeps of them.
  struct OperatorFiles {
    std::shared_ptr<const callsign::MasterScp> masterScp;
    const dxcc::DxccManager* dxcc = nullptr;
    std::shared_ptr<const callsign::CallHistory> callHistory;
  };
  // Before the first answer.
  void useOperatorFiles(OperatorFiles files) { _files = std::move(files); }

  [[nodiscard]] training::ContestAnswer generateAnswer() override;

 private:
  void _buildPool();
  [[nodiscard]] int _pileupSize() const;
  [[nodiscard]] std::size_t _drawCaller();
  [[nodiscard]] std::string _takeCaller(std::size_t index);

  const callsign::CallsignLoader& _pool;
  std::shared_ptr<const contest_type::ContestType> _contestType;
  training::TrainingMode _mode;
  training::TrainingDifficulty _difficulty;
  SessionRandom& _random;
  std::optional<Drill> _drill;
  OperatorFiles _files;
  bool _poolBuilt = false;
  std::vector<std::string> _remainingCallsigns;
  // The first of the remaining callers are the drilled regions' (none without a drill of regions).
  std::size_t _drilledCallers = 0;
};

}  // namespace voxtrel::contest_run
