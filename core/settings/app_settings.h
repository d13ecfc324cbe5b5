// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "audio/phonic_type.h"
#include "contest_type/station_exchange_config.h"
#include "async/listener_list.h"
#include "platform/preferences_store.h"
#include "platform/window_control.h"
#include "training/training_difficulty.h"
#include "training/training_mode.h"
#include "training/drill_focus.h"
#include "training/run_choices.h"
#include "training/training_run_review.h"

namespace voxtrel::settings {

// The program's typed view of the preferences store: every key with its kind, default and limits.
class AppSettings {
 public:
  static constexpr std::int64_t kMaxContestDuration = 120;
  // A new profile runs: ten minutes, a practice run of a usual length.
  static constexpr std::int64_t kDefaultContestDuration = 10;
  static constexpr double kMinAudioVolume = 0.2;
  static constexpr double kMaxAudioVolume = 1.2;
  static constexpr std::size_t kSessionHistoryLimit = 30;

  explicit AppSettings(platform::PreferencesStore& store) : _store(store) {}

  [[nodiscard]] std::string contestId() const;
  void setContestId(const std::string& contestId);
  [[nodiscard]] std::string contestModeId() const;
  [[nodiscard]] training::TrainingMode contestMode() const;
  void setContestModeId(const std::string& modeId);
  [[nodiscard]] training::TrainingDifficulty difficulty() const;
  void setDifficulty(training::TrainingDifficulty difficulty);
  [[nodiscard]] audio::PhonicType phonicType() const;
  void setPhonicType(audio::PhonicType type);
  [[nodiscard]] std::int64_t contestDuration() const;
  void setContestDuration(std::int64_t minutes);
  [[nodiscard]] std::string stationCallsign() const;
  void setStationCallsign(const std::string& callsign);

  // Never fails: anything unreadable is the empty configuration.
  [[nodiscard]] contest_type::StationExchangeConfig stationExchangeConfig(const std::string& contestId) const;
  void setStationExchangeValue(const std::string& contestId, const std::string& fieldKey, std::string_view value);

  // The stored function key of an operator action, absent when the action keeps its default.
  [[nodiscard]] std::optional<std::string> keyBinding(std::string_view actionId) const;
  // Every binding given (action id, key name), stored in one write.
  void setKeyBindings(const std::vector<std::pair<std::string, std::string>>& bindings);

  [[nodiscard]] std::optional<std::int64_t> questionSeed() const;
  void setQuestionSeed(std::optional<std::int64_t> seed);
  [[nodiscard]] std::optional<std::int64_t> audioSeed() const;
  void setAudioSeed(std::optional<std::int64_t> seed);
  [[nodiscard]] bool lockQuestionSeed() const;
  void setLockQuestionSeed(bool locked);
  [[nodiscard]] bool lockAudioSeed() const;
  void setLockAudioSeed(bool locked);
  // On-air sound: the air through a receiver, callers in their own voices, real pile-ups and QRM. Off by
  // default: every sound as it has always been.
  [[nodiscard]] bool onAirSound() const;
  void setOnAirSound(bool on);
  // Callers speak with the voices of their region (several speakers each, men and women) rather than one
  // accent set per entity.
  [[nodiscard]] bool worldVoices() const;
  void setWorldVoices(bool on);
  // Callers behave like people (a pile-up that stays, gives up, asks, corrects); off by default.
  [[nodiscard]] bool lifelikeCallers() const;
  void setLifelikeCallers(bool on);
  // The whole band: runners on their own frequencies, the operator tuning among them; off by default.
  [[nodiscard]] bool wholeBand() const;
  void setWholeBand(bool on);
  // A check window beside the Call field and exchanges pre-filled from the call history; off by default.
  [[nodiscard]] bool assisted() const;
  void setAssisted(bool on);
  // The contest, mode, difficulty and switches above as one value (mode and difficulty as they read).
  [[nodiscard]] training::RunChoices runChoices() const;
  void setRunChoices(const training::RunChoices& choices);
  [[nodiscard]] std::optional<std::int64_t> pendingQuestionSeed() const;
  void setPendingQuestionSeed(std::optional<std::int64_t> seed);
  [[nodiscard]] std::optional<std::int64_t> pendingAudioSeed() const;
  void setPendingAudioSeed(std::optional<std::int64_t> seed);
  [[nodiscard]] std::optional<std::string> pendingReplayRunId() const;
  void setPendingReplayRunId(const std::optional<std::string>& runId);
  // The weekly challenge ("2026-W51") the next run is to be played as.
  [[nodiscard]] std::optional<std::string> pendingChallenge() const;
  void setPendingChallenge(const std::optional<std::string>& week);
  // The drill the next run is to be; an unreadable one is none.
  [[nodiscard]] std::optional<training::DrillFocus> pendingDrill() const;
  void setPendingDrill(const std::optional<training::DrillFocus>& drill);

  // The window as it was last closed (all in one write); none before the first close.
  [[nodiscard]] std::optional<platform::WindowState> windowState() const;
  void setWindowState(const platform::WindowState& state);

  [[nodiscard]] bool verboseLogging() const;
  // Also changes the logger's threshold at once.
  void setVerboseLogging(bool verbose);
  [[nodiscard]] double audioVolume() const;
  void setAudioVolume(double volume);

  // The stored keys whose values are of another kind than the key holds (text where an integer belongs,
  // say) and so read as the key's default, sorted; each is logged once with the two kinds.
  [[nodiscard]] std::vector<std::string> keysReadAsDefault() const;

  // "" without a question seed; "12, audio seed 34" when the audio seed differs; else the question seed
  // alone.
  [[nodiscard]] std::string practiceSeedSummary() const;

  // The stored reviews, newest first. An element that cannot be read is skipped (and kept in the store).
  [[nodiscard]] std::vector<training::TrainingRunReview> sessionHistory() const;
  // For every stored entry, newest first, whether it can be read (those that cannot are kept, unshown).
  [[nodiscard]] std::vector<bool> sessionHistoryReadable() const;
  // Puts the review first and keeps the 30 newest elements.
  void saveSessionReview(const training::TrainingRunReview& review);

  // Called after every write with the key written (see setting_keys.h; the per-contest and per-action
  // keys carry their prefix), so that what shows a setting follows the store whoever changed it.
  [[nodiscard]] async::Subscription watchChanges(std::function<void(std::string_view key)> listener) const;

  [[nodiscard]] async::Task<void> whenPersisted() { return _store.whenPersisted(); }

 private:
  template <class T>
  [[nodiscard]] std::optional<T> _read(std::string_view key) const;
  void _reportWrongKind(std::string_view key, const platform::PreferenceValue& stored, const char* expected) const;
  void _setOptionalInt(std::string_view key, std::optional<std::int64_t> value);
  void _write(std::string_view key, platform::PreferenceValue value);
  void _erase(std::string_view key);
  // The history as stored when it is not a list of texts: one text, or the JSON of a list holding more.
  [[nodiscard]] std::optional<std::string> _sessionHistoryStoredOtherwise() const;
  [[nodiscard]] std::vector<std::string> _sessionHistoryTexts() const;

  platform::PreferencesStore& _store;
  // Watching changes nothing stored, so it is offered on a const view too.
  mutable async::ListenerList<std::function<void(std::string_view)>> _changes;
  // Keys already logged as holding the wrong kind: reading them again stays quiet.
  mutable std::set<std::string, std::less<>> _reportedWrongKinds;
};

}  // namespace voxtrel::settings
