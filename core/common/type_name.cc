// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace voxtrel {

// Turns a type_info into readable text through the C++ ABI's demangler, falling back to the raw
// name when that fails. `shortTypeName` starts from that result and cuts off the leading scopes.
std::string qualifiedTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, so it must be released with free, not delete.
  std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                       &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

std::string shortTypeName(const std::type_info& type) {
  std::string name = qualifiedTypeName(type);
  // Only the part after the last scope separator outside template arguments is kept.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    // The depth keeps scopes inside template arguments from counting: "a::B<c::D>" gives
    // "B<c::D>".
    if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace voxtrel
