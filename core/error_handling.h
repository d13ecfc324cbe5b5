// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace voxtrel {

// Errors that nothing else handles (an exception escaping a detached task or a loop callback) end here.
// The default prints to standard error; logging set-up installs one that logs a fatal record, and crash
// capture later installs its own.
using UncaughtErrorHandler = std::function<void(std::exception_ptr)>;

void setUncaughtErrorHandler(UncaughtErrorHandler handler);
void handleUncaughtError(std::exception_ptr error) noexcept;

// The runtime type's name of what was thrown: "std::runtime_error", "voxtrel::platform::PreferenceValueError".
[[nodiscard]] std::string errorTypeName(const std::exception_ptr& error);

// "<type>: <what>" for a standard exception, a fixed text for anything else.
[[nodiscard]] std::string describeError(const std::exception_ptr& error);
[[nodiscard]] std::string describeError(const std::exception& error);

// Runs `work`, sending anything it throws to the uncaught-error handler; for callbacks that cross C code.
void runGuarded(const std::function<void()>& work) noexcept;

}  // namespace voxtrel
