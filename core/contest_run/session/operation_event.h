#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace voxtrel::contest_run {

// The operator's commands, in their fixed order.
enum class OperationEvent { cq, exch, tu, myCall, hisCall, b4, agn, nil, submit, cancel, hisCallAndMyExchange };

// The short label of a command, as the function-key pad shows it.
constexpr std::string_view label(OperationEvent event) {
  constexpr std::array<std::string_view, 11> kLabels{"CQ",  "EXCH", "TU",     "<my>",   "<his>",    "B4",
                                                     "AGN", "NIL",  "SUBMIT", "CANCEL", "CALL+EXCH"};
  return kLabels[static_cast<std::size_t>(event)];
}

// What the input area is asked to do besides typing.
enum class InputAreaEvent { switchCallsignAndExchange };

// The eight commands a function key can be bound to; the action at position i stands for the operation
// event with index i.
enum class OperationAction { cq, exchange, tu, myCall, hisCall, before, again, noCopy };

struct OperationActionInfo {
  OperationAction value;
  std::string_view id;          // stored in the key-binding settings
  std::string_view label;       // shown in the function-key dialog
  std::string_view defaultKey;  // "F1" to "F8"
};

constexpr std::array<OperationActionInfo, 8> kOperationActions{{
    {OperationAction::cq, "cq", "CQ", "F1"},
    {OperationAction::exchange, "exchange", "EXCH", "F2"},
    {OperationAction::tu, "tu", "TU", "F3"},
    {OperationAction::myCall, "my-call", "<my>", "F4"},
    {OperationAction::hisCall, "his-call", "<his>", "F5"},
    {OperationAction::before, "before", "B4", "F6"},
    {OperationAction::again, "again", "AGN", "F7"},
    {OperationAction::noCopy, "no-copy", "NIL", "F8"},
}};

constexpr const OperationActionInfo& info(OperationAction action) {
  return kOperationActions[static_cast<std::size_t>(action)];
}
constexpr OperationEvent operationEvent(OperationAction action) { return static_cast<OperationEvent>(action); }

}  // namespace voxtrel::contest_run
