// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace voxtrel::contest_run {

// The operator's commands, in their fixed order; asking for the exchange alone ("NR?") or the call alone
// ("CALL?") came later, and wiping the QSO being typed last.
enum class OperationEvent {
  cq,
  exch,
  tu,
  myCall,
  hisCall,
  b4,
  agn,
  nil,
  submit,
  cancel,
  hisCallAndMyExchange,
  askExchange,
  askCall,
  wipe
};

// The short label of a command, as the function-key pad shows it.
constexpr std::string_view label(OperationEvent event) {
  constexpr std::array<std::string_view, 14> kLabels{"CQ",  "EXCH",   "TU",     "<my>",      "<his>", "B4",    "AGN",
                                                     "NIL", "SUBMIT", "CANCEL", "CALL+EXCH", "NR?",   "CALL?", "WIPE"};
  return kLabels[static_cast<std::size_t>(event)];
}

// The command of a label; none for a text that labels no command.
constexpr std::optional<OperationEvent> operationEventLabelled(std::string_view text) {
  for (int k = 0; k <= static_cast<int>(OperationEvent::wipe); ++k) {
    if (label(static_cast<OperationEvent>(k)) == text) return static_cast<OperationEvent>(k);
  }
  return std::nullopt;
}

// What the input area is asked to do besides typing.
enum class InputAreaEvent { switchCallsignAndExchange };

// The commands a function key can be bound to.
enum class OperationAction { cq, exchange, tu, myCall, hisCall, before, again, noCopy, askExchange, askCall, wipe };

struct OperationActionInfo {
  OperationAction value;
  std::string_view id;          // stored in the key-binding settings
  std::string_view label;       // shown in the function-key dialog
  std::string_view defaultKey;  // "F1" to "F10"; none ("") for a command bound to no key at first
  OperationEvent event;
};

constexpr std::array<OperationActionInfo, 11> kOperationActions{{
    {OperationAction::cq, "cq", "CQ", "F1", OperationEvent::cq},
    {OperationAction::exchange, "exchange", "EXCH", "F2", OperationEvent::exch},
    {OperationAction::tu, "tu", "TU", "F3", OperationEvent::tu},
    {OperationAction::myCall, "my-call", "<my>", "F4", OperationEvent::myCall},
    {OperationAction::hisCall, "his-call", "<his>", "F5", OperationEvent::hisCall},
    {OperationAction::before, "before", "B4", "F6", OperationEvent::b4},
    {OperationAction::again, "again", "AGN", "F7", OperationEvent::agn},
    {OperationAction::noCopy, "no-copy", "NIL", "F8", OperationEvent::nil},
    {OperationAction::askExchange, "nr", "NR?", "F9", OperationEvent::askExchange},
    {OperationAction::askCall, "call", "CALL?", "F10", OperationEvent::askCall},
    // Alt-W wipes whatever the bindings say; a function key may do it as well.
    {OperationAction::wipe, "wipe", "WIPE", "", OperationEvent::wipe},
}};

constexpr const OperationActionInfo& info(OperationAction action) {
  return kOperationActions[static_cast<std::size_t>(action)];
}
constexpr OperationEvent operationEvent(OperationAction action) { return info(action).event; }

}  // namespace voxtrel::contest_run
