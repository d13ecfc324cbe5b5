// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "logging/log_value.h"

namespace voxtrel::logging {

// The home folders of this environment, in order, without repeats: HOME, USERPROFILE, then
// /Users/<user>, /home/<user> and <SystemDrive>\Users\<user> for USER (or USERNAME when USER is unset).
[[nodiscard]] std::vector<std::string> homeCandidates();

// Replaces home-directory paths by "~". Holds the home candidates of one moment, so that a record's
// message and all its fields are redacted against one reading of the environment.
class HomeRedactor {
 public:
  HomeRedactor();
  explicit HomeRedactor(std::vector<std::string> candidates);

  // The user's own homes everywhere, then the first path of any other user's home.
  [[nodiscard]] std::string redactPath(std::string_view text) const;
  // As redactPath, but every path of any user's home.
  [[nodiscard]] std::string redactText(std::string_view text) const;
  [[nodiscard]] LogValue redactValue(const LogValue& value) const;
  [[nodiscard]] LogFields redactFields(const LogFields& fields) const;

 private:
  [[nodiscard]] std::string _redact(std::string_view text, bool everyMatch) const;

  std::vector<std::string> _candidates;
  std::vector<std::string> _forwardSlashed;
};

[[nodiscard]] std::string redactPath(std::string_view text);
[[nodiscard]] std::string redactText(std::string_view text);

}  // namespace voxtrel::logging
