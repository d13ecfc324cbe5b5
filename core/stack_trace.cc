#include "stack_trace.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>

namespace voxtrel {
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
  return collected.frame >= 64 ? 1 : 0;
}

void ignoreError(void*, const char*, int) {}

// The stacks of the most recent throws, by the address of the thrown object.
class ThrowRecords {
 public:
  void record(const void* object, std::string trace) {
    std::lock_guard lock(_mutex);
    _records[_next] = {object, std::move(trace)};
    _next = (_next + 1) % _records.size();
  }
  std::optional<std::string> find(const void* object) {
    std::lock_guard lock(_mutex);
    // Newest first: an address may be reused by a later exception.
    for (std::size_t i = 0; i < _records.size(); ++i) {
      const auto& [address, trace] = _records[(_next + _records.size() - 1 - i) % _records.size()];
      if (address == object) return trace;
    }
    return std::nullopt;
  }

 private:
  std::mutex _mutex;
  std::array<std::pair<const void*, std::string>, 64> _records{};
  std::size_t _next = 0;
};

ThrowRecords& throwRecords() {
  static ThrowRecords records;
  return records;
}

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));

}  // namespace

std::string captureStackTrace(int skip) {
  Collected collected;
  if (state() != nullptr) backtrace_full(state(), skip + 1, addFrame, ignoreError, &collected);
  return collected.text;
}

std::optional<std::string> stackTraceOf(const std::exception& error) { return throwRecords().find(&error); }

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

}  // namespace voxtrel

// Every throw of our code passes here first: the stack is recorded with the thrown object, then the
// runtime's own __cxa_throw does the throwing.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
  static const auto original = reinterpret_cast<voxtrel::CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
  // Recording may itself throw (out of memory); that throw goes straight through.
  thread_local bool recording = false;
  if (!recording) {
    recording = true;
    try {
      // A class object is caught by reference to this very object, which is how `stackTraceOf` finds it.
      voxtrel::throwRecords().record(object, voxtrel::captureStackTrace(1));
    } catch (...) {
    }
    recording = false;
  }
  original(object, type, destroy);
  std::abort();
}
}  // namespace __cxxabiv1
