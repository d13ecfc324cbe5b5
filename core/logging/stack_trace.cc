// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/stack_trace.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>

namespace voxtrel::logging {
namespace {

backtrace_state* state() {
  // One state for the whole process: libbacktrace caches the debug information in it and never frees it.
  static backtrace_state* shared = backtrace_create_state(nullptr, 1, nullptr, nullptr);
  return shared;
}

std::string demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                       &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

struct Collected {
  std::string text;
  int frame = 0;
};

constexpr std::size_t kMaxFrames = 64;

// The call sites of a stack, innermost first: cheap to take, named only when somebody asks.
struct RawStack {
  std::array<std::uintptr_t, kMaxFrames> addresses{};
  std::size_t count = 0;
};

int addAddress(void* data, std::uintptr_t pc) {
  auto& stack = *static_cast<RawStack*>(data);
  stack.addresses[stack.count++] = pc;
  return stack.count == stack.addresses.size() ? 1 : 0;
}

void ignoreError(void*, const char*, int) {}

// libbacktrace's own unwinder: it counts frames the same way in every build (a sanitizer's interceptor of
// glibc's backtrace() would add one) and already gives the call sites, not the return addresses.
[[gnu::noinline]] RawStack takeStack(int skip) {
  RawStack stack;
  if (state() != nullptr) backtrace_simple(state(), skip + 1, addAddress, ignoreError, &stack);
  return stack;
}

int addFrame(void* data, std::uintptr_t pc, const char* file, int line, const char* function) {
  auto& collected = *static_cast<Collected*>(data);
  std::string entry = "#" + std::to_string(collected.frame++) + " ";
  if (function != nullptr) {
    entry += demangled(function);
  } else {
    char address[32];
    std::snprintf(address, sizeof address, "0x%lx", static_cast<unsigned long>(pc));
    entry += address;
  }
  if (file != nullptr) entry += " at " + std::string(file) + ":" + std::to_string(line);
  if (!collected.text.empty()) collected.text += '\n';
  collected.text += entry;
  return 0;
}

// Debug information is read here, on demand: the first call loads it, which a throw must never wait for.
std::string symbolize(const RawStack& stack) {
  Collected collected;
  for (std::size_t i = 0; i < stack.count; ++i) {
    const std::uintptr_t pc = stack.addresses[i];
    const int before = collected.frame;
    if (state() != nullptr) backtrace_pcinfo(state(), pc, addFrame, ignoreError, &collected);
    if (collected.frame == before) addFrame(&collected, pc, nullptr, 0, nullptr);
  }
  return collected.text;
}

// The stacks of the most recent throws, by the address of the thrown object.
class ThrowRecords {
 public:
  void record(const void* object, const RawStack& stack) {
    std::lock_guard lock(_mutex);
    _records[_next] = {object, stack};
    _next = (_next + 1) % _records.size();
  }
  std::optional<RawStack> find(const void* object) {
    std::lock_guard lock(_mutex);
    // Newest first: an address may be reused by a later exception.
    for (std::size_t i = 0; i < _records.size(); ++i) {
      const auto& [address, stack] = _records[(_next + _records.size() - 1 - i) % _records.size()];
      if (address == object) return stack;
    }
    return std::nullopt;
  }

 private:
  std::mutex _mutex;
  std::array<std::pair<const void*, RawStack>, 64> _records{};
  std::size_t _next = 0;
};

ThrowRecords& throwRecords() {
  static ThrowRecords records;
  return records;
}

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

}  // namespace

[[gnu::noinline]] std::string captureStackTrace(int skip) { return symbolize(takeStack(skip + 1)); }

std::optional<std::string> stackTraceOf(const std::exception& error) {
  const auto stack = throwRecords().find(&error);
  if (!stack) return std::nullopt;
  return symbolize(*stack);
}

std::optional<std::string> stackTraceOf(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return stackTraceOf(caught);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace voxtrel::logging

// Every throw of our code passes here first: the stack is recorded with the thrown object, then the
// runtime's own __cxa_throw does the throwing.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
  static const auto original = reinterpret_cast<voxtrel::logging::CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
  // Only the call sites: a throw costs an unwind, never a read of the debug information. A class
  // object is caught by reference to this very object, which is how `stackTraceOf` finds it again.
  voxtrel::logging::throwRecords().record(object, voxtrel::logging::takeStack(1));
  original(object, type, destroy);
  std::abort();
}
}  // namespace __cxxabiv1
