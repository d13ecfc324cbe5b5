// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "callsign/call_history.h"
#include "contest_type/exchange_field_kind.h"

namespace voxtrel::contest_type {

// Whether call histories keep a station's value of this kind (his name, section, state, check, zones,
// precedence): what the station is, not what he sends in one contest only (a serial, his power).
[[nodiscard]] bool isKeptInCallHistory(ExchangeFieldKind kind);

// What `history` says of `call` for a value of `kind`, from the first of the kind's columns that holds one
// ("Sect" for a section, "State" then "Loc1" for a state, "CQZone" for a zone, …); none where the file
// says nothing or holds a value no caller of the kind could send (a zone of 41, a name with digits).
// "Exch1" stands in for the kind's own column when `onlyKeptKind` says the exchange has no other.
[[nodiscard]] std::optional<std::string> callHistoryValue(const callsign::CallHistory& history, std::string_view call,
                                                          ExchangeFieldKind kind, bool onlyKeptKind);

// A value a call history might hold in place of `value` for `call`: of the same kind and never `value`;
// a number one away, a name, section or state as another station of his call area might have. None where
// the kind leaves no other (a "DX" for a station outside the US and Canada).
[[nodiscard]] std::optional<std::string> mistakenValue(ExchangeFieldKind kind, std::string_view value,
                                                       std::string_view call, SessionRandom& random,
                                                       const dxcc::DxccManager& dxcc);

}  // namespace voxtrel::contest_type
