// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "callsign/call_history.h"
#include "contest_type/contest_type.h"
#include "dxcc/dxcc_manager.h"

namespace voxtrel::contest_run {

// The exchange a logger fills in from its call history once a call is entered, in contests whose exchange
// a call history keeps (names, sections, states, checks, zones), the place of the serial number left
// empty for the operator (Sweepstakes: " A 12 VA"): right most of the time, and wrong in a
// share of its values on purpose, while the caller always sends the truth. What it knows of a call is the
// operator's call history for the contest, else what the station sends in this run (the shipped pool's
// history is the band itself); a call it does not know gets nothing.
class PreFill {
 public:
  struct Setup {
    std::shared_ptr<const contest_type::ContestType> contestType;
    const dxcc::DxccManager& dxcc;
    // None without one for the contest.
    std::shared_ptr<const callsign::CallHistory> callHistory;
    double wrongShare = 0.0;
    // Which values are wrong follows from it and the call: the same in a replay of the run.
    std::int64_t questionSeed = 0;
  };

  explicit PreFill(Setup setup) : _setup(std::move(setup)) {}

  // What a station of the run sends, known from when he comes on.
  void noteStation(const std::string& call, const std::string& exchange) { _sent[call] = exchange; }
  // The exchange to fill in for `call` (upper case), its places parted by single blanks, the serial's
  // empty; none where nothing is known of him, or his exchange has a value no call history keeps beside
  // the serial (a power), or only the serial.
  [[nodiscard]] std::optional<std::string> of(std::string_view call) const;

 private:
  Setup _setup;
  std::map<std::string, std::string, std::less<>> _sent;
};

// Where the operator types in a pre-fill: its first empty place (the serial's, before its first blank or
// between two), as a character offset; none when every place is filled.
[[nodiscard]] std::optional<std::size_t> emptyPlaceIn(std::string_view filled);

}  // namespace voxtrel::contest_run
