#pragma once

#include <functional>
#include <string>

#include "dxcc/dxcc_manager.h"

namespace voxtrel::contest_run {

// The voice set a caller speaks with: his country's accent, found from his call through the prefix table.
[[nodiscard]] std::string voiceSetOfCall(const dxcc::DxccManager& dxcc, const std::string& call);
// The same as a function, for what takes one (the renderer, the mistakes by accent, a drill's fit).
[[nodiscard]] std::function<std::string(const std::string& call)> voiceSetLookup(const dxcc::DxccManager& dxcc);

}  // namespace voxtrel::contest_run
