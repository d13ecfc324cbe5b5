// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <typeinfo>

namespace voxtrel {

// The readable (demangled) name of a type, with its namespaces.
[[nodiscard]] std::string qualifiedTypeName(const std::type_info& type);
// The same without namespaces: the name a log line shows for a kind of state or event.
[[nodiscard]] std::string shortTypeName(const std::type_info& type);

}  // namespace voxtrel
