#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dxcc/dxcc_manager.h"
#include "training/session_random.h"

namespace voxtrel::contest_type {

// What a simulated caller sends in each numeric contest, drawn from the run's exchange source only where
// the callsign leaves a choice (so a run replays exactly from its seed).
struct ExchangeRequest {
  training::SessionRandom& random;
  std::string_view callerCallsign;
  const dxcc::DxccManager& dxccManager;
};

// CQ WW (and JIDX outside Japan): the US call-area zone, else the entity's zone, else 1–40 at random.
[[nodiscard]] std::string receivedCqZone(const ExchangeRequest& request);
// IARU HF: the same with ITU zones and 1–90.
[[nodiscard]] std::string receivedItuZone(const ExchangeRequest& request);
// ARRL DX: a state (US), a province (Canada) or a power value (everyone else).
[[nodiscard]] std::string receivedArrlDx(const ExchangeRequest& request);
// JIDX: a prefecture number for Japanese callers, else the CQ zone.
[[nodiscard]] std::string receivedJidx(const ExchangeRequest& request);

[[nodiscard]] bool isWveDxcc(std::int64_t dxccId);
[[nodiscard]] bool isJapanDxcc(std::int64_t dxccId);
// Whether the trimmed, upper-cased text is one of the 49 states or 14 provinces.
[[nodiscard]] bool isValidArrlStateProvince(std::string_view text);
[[nodiscard]] const std::set<std::string, std::less<>>& arrlStateProvinceCodes();
// The prefecture numbers a Japanese callsign may send, ascending.
[[nodiscard]] std::vector<int> jidxPrefecturesFor(std::string_view callsign);

namespace detail {
// The call-area digit: the first decimal digit of the text.
[[nodiscard]] std::optional<int> _firstDigit(std::string_view text);
// An index 0..n-1 from the exchange source.
[[nodiscard]] int _pick(training::SessionRandom& random, int n);
}  // namespace detail

}  // namespace voxtrel::contest_type
