// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dxcc/dxcc_manager.h"
#include "common/session_random.h"

namespace voxtrel::contest_type {

// What a simulated caller sends in each numeric contest, drawn from the run's exchange source only where
// the callsign leaves a choice (so a run replays exactly from its seed).
struct ExchangeRequest {
  SessionRandom& random;
  std::string_view callerCallsign;
  const dxcc::DxccManager& dxccManager;
};

// CQ WW (and JIDX outside Japan): the US call-area zone, else the entity's zone, else 1–40 at random.
[[nodiscard]] std::string receivedCqZone(const ExchangeRequest& request);
// IARU HF: the same with ITU zones and 1–90.
[[nodiscard]] std::string receivedItuZone(const ExchangeRequest& request);
// A state of the caller's call area (US) or a province (Canada); "DX" for anyone else.
[[nodiscard]] std::string receivedStateProvince(const ExchangeRequest& request);
// One of the six power values of ARRL DX.
[[nodiscard]] std::string receivedPower(const ExchangeRequest& request);
// A prefecture number of the caller's call area (JIDX).
[[nodiscard]] std::string receivedPrefecture(const ExchangeRequest& request);
// Whether a state-or-province value names a Canadian province (or territory).
[[nodiscard]] bool isCanadianProvince(std::string_view value);
// A serial number 1–3000.
[[nodiscard]] std::string receivedSerial(const ExchangeRequest& request);

// What a station keeps for the whole run (his name, his section, his check) follows from his call, without
// a draw: he sends the same if he calls again, and the run's draws stay as they were.
// An ARRL or RAC section of the caller's call area; "DX" outside the US and Canada.
[[nodiscard]] std::string receivedSection(const ExchangeRequest& request);
// A Mexican state.
[[nodiscard]] std::string receivedMexicanState(const ExchangeRequest& request);
// A first name of the shipped list.
[[nodiscard]] std::string receivedName(const ExchangeRequest& request);
// The primary prefix of the caller's entity ("XE"), "DX" when unknown.
[[nodiscard]] std::string receivedDxccPrefix(const ExchangeRequest& request);
// A Sweepstakes precedence letter (Q, A, B, U, M, S).
[[nodiscard]] std::string receivedPrecedence(const ExchangeRequest& request);
// The last two digits of the year first licensed, without leading zero (5 for 2005, spoken "05").
[[nodiscard]] std::string receivedCheck(const ExchangeRequest& request);
// An operator's age, 16–85.
[[nodiscard]] std::string receivedAge(const ExchangeRequest& request);

[[nodiscard]] bool isWveDxcc(std::int64_t dxccId);
[[nodiscard]] bool isJapanDxcc(std::int64_t dxccId);
// The ARRL section of a US entity beyond the 48 states (Alaska "AK", Hawaii and the Pacific possessions
// "PAC", Puerto Rico "PR", the Virgin Islands "VI"); none for any other entity.
[[nodiscard]] std::optional<std::string_view> sectionOfEntity(std::int64_t dxccId);
// The states or provinces a station of this entity sends, callers and the operator alike: one of the 48
// states or DC for the USA (the state he lives in, whatever his call area), a province or territory for
// Canada, AK for Alaska, HI for Hawaii, DX for anyone else.
[[nodiscard]] const std::vector<std::string_view>& stateProvincesOf(std::int64_t dxccId);
// Whether the trimmed, upper-cased text is one of them.
[[nodiscard]] bool isStateProvinceOf(std::string_view text, std::int64_t dxccId);
// Whether some station sends the trimmed, upper-cased text as his state or province (DX included).
[[nodiscard]] bool isSentStateProvince(std::string_view text);
// Whether the trimmed, upper-cased text is one of the 49 states or 14 provinces.
[[nodiscard]] bool isValidArrlStateProvince(std::string_view text);
[[nodiscard]] const std::set<std::string, std::less<>>& arrlStateProvinceCodes();
[[nodiscard]] bool isValidSection(std::string_view text);
[[nodiscard]] bool isValidMexicanState(std::string_view text);
[[nodiscard]] bool isValidPrecedence(std::string_view text);
// Letters only, 2 to 12 of them.
[[nodiscard]] bool isValidName(std::string_view text);
// Whether the upper-cased name has a spoken clip (is on the shipped list).
[[nodiscard]] bool isKnownFirstName(std::string_view name);
// The prefecture numbers a Japanese callsign may send, ascending.
[[nodiscard]] std::vector<int> jidxPrefecturesFor(std::string_view callsign);

namespace detail {
// The call-area digit: the first decimal digit of the text.
[[nodiscard]] std::optional<int> _firstDigit(std::string_view text);
// An index 0..n-1 from the exchange source.
[[nodiscard]] int _pick(SessionRandom& random, int n);
}  // namespace detail

}  // namespace voxtrel::contest_type
