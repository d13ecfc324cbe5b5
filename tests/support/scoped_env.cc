// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoped_env.h"

#include <cstdlib>

namespace voxtrel::testing {

// Saves what a variable held before its first change and puts it back at the end of the scope,
// removing again one that did not exist.
ScopedEnv::~ScopedEnv() {
  for (const auto& [name, value] : _saved) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
}

void ScopedEnv::_remember(const std::string& name) {
  // After two set() calls on one name, the value from before both is kept.
  if (_saved.contains(name)) return;
  const char* value = std::getenv(name.c_str());
  _saved[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

ScopedEnv& ScopedEnv::set(const std::string& name, const std::string& value) {
  _remember(name);
  setenv(name.c_str(), value.c_str(), 1);
  return *this;
}

ScopedEnv& ScopedEnv::unset(const std::string& name) {
  _remember(name);
  unsetenv(name.c_str());
  return *this;
}

}  // namespace voxtrel::testing
