// SPDX-License-Identifier: GPL-3.0-or-later
#include "error_handling.h"

#include <cxxabi.h>

#include <cstdio>
#include <string>
#include <typeinfo>

#include "common/type_name.h"

namespace voxtrel {
namespace {

UncaughtErrorHandler& installedHandler() {
  static UncaughtErrorHandler handler;
  return handler;
}

}  // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler handler) { installedHandler() = std::move(handler); }

void handleUncaughtError(std::exception_ptr error) noexcept {
  try {
    if (auto& handler = installedHandler()) {
      handler(error);
      return;
    }
    // Before logging is set up, standard error is the only place a person may still see it.
    const std::string text = "voxtrel: uncaught asynchronous error: " + describeError(error) + "\n";
    std::fputs(text.c_str(), stderr);
  } catch (...) {
    // The last line of defence must not throw; say so where a person can still see it.
    std::fputs("voxtrel: uncaught error while handling an uncaught error\n", stderr);
  }
}

std::string describeError(const std::exception& error) {
  return qualifiedTypeName(typeid(error)) + ": " + error.what();
}

std::string errorTypeName(const std::exception_ptr& error) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return qualifiedTypeName(typeid(e));
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type != nullptr ? qualifiedTypeName(*type) : std::string("unknown error");
  }
}

std::string describeError(const std::exception_ptr& error) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return describeError(e);
  } catch (...) {
    return errorTypeName(error);
  }
}

void runGuarded(const std::function<void()>& work) noexcept {
  try {
    work();
  } catch (...) {
    handleUncaughtError(std::current_exception());
  }
}

}  // namespace voxtrel
