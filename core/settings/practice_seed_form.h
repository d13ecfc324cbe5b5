// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/app_settings.h"

namespace voxtrel::settings {

// What the practice-seed dialog edits: the two seeds as typed and the two locks.
struct PracticeSeedForm {
  std::string questionText;
  std::string audioText;
  bool lockQuestion = false;
  bool lockAudio = false;

  // The stored seeds as decimal numbers (empty when absent) and the stored locks.
  [[nodiscard]] static PracticeSeedForm load(const AppSettings& settings);
  // Stores the locks, then each seed both as the seed and as the next run's pending seed; a text that is
  // not a whole number (empty, or too long for one) removes both keys of its seed. Seeds other than the
  // pending ones cancel the replay or challenge that was to use them.
  void save(AppSettings& settings) const;
};

// The trimmed text as a whole number; absent for anything else.
[[nodiscard]] std::optional<std::int64_t> parseSeed(std::string_view text);

// Why a typed seed cannot be stored, shown under its field; absent when it can (a whole number in range,
// or nothing at all, which stores no seed).
[[nodiscard]] std::optional<std::string> seedError(std::string_view text);

}  // namespace voxtrel::settings
