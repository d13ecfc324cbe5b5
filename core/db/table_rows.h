// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace voxtrel::db {

// One logged QSO of `qso_table`. `utcInSeconds` is the run's elapsed time in whole seconds.
struct QsoTableData {
  std::int64_t id = 0;
  std::int64_t utcInSeconds = 0;
  std::string runId;
  std::string stationCallsign;
  std::string callsign;
  std::string callsignCorrect;
  std::string exchange;
  std::string exchangeCorrect;
  // What the station sent, as it was sent (its serial number then); empty in rows logged before it was kept.
  std::string exchangeSent;

  bool operator==(const QsoTableData&) const = default;
};

// One cached row of the DXCC prefix table, `prefix_table`.
struct PrefixTableData {
  std::int64_t id = 0;
  std::string call;
  std::int64_t dxccId = 0;
  std::string continent;
  std::optional<std::int64_t> cqz;
  std::optional<std::int64_t> ituz;

  bool operator==(const PrefixTableData&) const = default;
};

// One recorded event of a run, `event_log_table`; `payload` is the whole event as JSON text.
struct EventLogTableData {
  std::int64_t id = 0;
  std::string runId;
  std::int64_t elapsedMs = 0;
  std::string eventType;
  std::string payload;
  std::int64_t createdAtUtc = 0;

  bool operator==(const EventLogTableData&) const = default;
};

}  // namespace voxtrel::db
