// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest_type/station_exchange.h"
#include "dxcc/dxcc_manager.h"
#include "settings/app_settings.h"

namespace voxtrel::app {

// What keeps the operator's own exchange for `contestId` from `station` from being sent, as RUN says it:
// the values stored for the fields the Station card shows, each checked as its field checks it, and the
// reason when the contest is closed to the station (a problem without a label). Empty when it can be sent.
[[nodiscard]] std::vector<contest_type::StationExchangeProblem> stationExchangeProblemsOf(
    const settings::AppSettings& settings, const dxcc::DxccManager& dxcc, const std::string& contestId,
    const std::string& station);

// The operator's own exchange typed in one go: `values` separated by blanks, one for each field the Station
// card shows for `station` in `contestId`, in its order, each stored as the card stores what is typed in
// its field. Answers the first thing that keeps it from being sent (values of the wrong number, then
// nothing is stored; or a value its field refuses); none when it can be sent.
[[nodiscard]] std::optional<std::string> enterStationExchange(settings::AppSettings& settings,
                                                              const dxcc::DxccManager& dxcc,
                                                              const std::string& contestId, const std::string& station,
                                                              std::string_view values);

}  // namespace voxtrel::app
