// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The names under which the settings are stored. They are part of the settings file: never rename one.
namespace voxtrel::settings::keys {

inline constexpr std::string_view kContestId = "setting_contest_id";
inline constexpr std::string_view kContestMode = "setting_contest_mode";
inline constexpr std::string_view kDifficulty = "setting_difficulty";
inline constexpr std::string_view kPhonicType = "setting_phonic_type";
inline constexpr std::string_view kContestDuration = "setting_contest_duration";
inline constexpr std::string_view kStationCallsign = "setting_station_callsign";
// Followed by the contest id: one configuration per contest.
inline constexpr std::string_view kStationExchangePrefix = "setting_station_exchange_";
// Followed by the operator action id: one key per action.
inline constexpr std::string_view kKeyBindingPrefix = "setting_key_binding_";
inline constexpr std::string_view kQuestionSeed = "setting_question_seed";
inline constexpr std::string_view kAudioSeed = "setting_audio_seed";
inline constexpr std::string_view kLockQuestionSeed = "setting_lock_question_seed";
inline constexpr std::string_view kLockAudioSeed = "setting_lock_audio_seed";
inline constexpr std::string_view kPendingQuestionSeed = "setting_pending_question_seed";
inline constexpr std::string_view kPendingAudioSeed = "setting_pending_audio_seed";
inline constexpr std::string_view kPendingReplayRunId = "setting_pending_replay_run_id";
inline constexpr std::string_view kPendingChallenge = "setting_pending_challenge";
inline constexpr std::string_view kVerboseLogging = "setting_verbose_logging";
inline constexpr std::string_view kAudioVolume = "setting_audio_volume";
inline constexpr std::string_view kSessionHistory = "setting_session_history";
inline constexpr std::string_view kOnAirSound = "setting_on_air_sound";
inline constexpr std::string_view kWorldVoices = "setting_world_voices";
inline constexpr std::string_view kLifelikeCallers = "setting_lifelike_callers";
inline constexpr std::string_view kWholeBand = "setting_whole_band";
inline constexpr std::string_view kAssisted = "setting_assisted";
inline constexpr std::string_view kPendingDrill = "setting_pending_drill";
// The window as it was last closed.
inline constexpr std::string_view kWindowX = "setting_window_x";
inline constexpr std::string_view kWindowY = "setting_window_y";
inline constexpr std::string_view kWindowWidth = "setting_window_width";
inline constexpr std::string_view kWindowHeight = "setting_window_height";
inline constexpr std::string_view kWindowMaximized = "setting_window_maximized";

}  // namespace voxtrel::settings::keys
