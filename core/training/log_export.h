// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "training/training_run_metadata.h"
#include "training/training_run_review.h"

namespace voxtrel::training {

// One value of an exchange as a log holds it: its Cabrillo column and the ADIF field made for its kind
// ("CQZ", "STATE", "SRX" for a serial number only; empty where ADIF has none).
struct ExportedValue {
  std::string value;
  std::string adifField;

  bool operator==(const ExportedValue&) const = default;
};

// One QSO as a contest log file holds it.
struct ExportedQso {
  // Seconds of run time: the QSO's time is the run's start plus these.
  std::int64_t elapsedSeconds = 0;
  std::string sentExchange;
  std::string call;
  std::string receivedExchange;
  // The signal report both sides give; empty in a contest without one (Sweepstakes, the NAQP).
  std::string report = "59";
  // The band as ADIF names it ("20m") and the frequency inside its phone segment.
  std::string band = "20m";
  std::int64_t frequencyKhz = 14200;
  // The exchanges value by value, one Cabrillo column each in the sponsor's order, as many on every line
  // of a contest; without them the whole exchange is one column.
  std::vector<ExportedValue> sent;
  std::vector<ExportedValue> received;
};

// What a Cabrillo header says of the run beyond the contest and the call.
struct CabrilloClaim {
  std::int64_t claimedScore = 0;
  // LOCATION, where the contest's sponsor asks for it (the section, the state or province, "DX"); none
  // written when empty.
  std::string location;
};

// The contest's name as its sponsor spells it in Cabrillo's CONTEST and ADIF's CONTEST_ID ("CQ-WPX-SSB").
[[nodiscard]] std::string sponsorContestName(const std::string& contestId);

// The run as a Cabrillo 3.0 log: START-OF-LOG, CONTEST, CALLSIGN, LOCATION where claimed, the categories
// (single operator, the QSOs' band or ALL where they are on several, SSB, low power, assisted when the run had a
// check window and pre-fills, one transmitter), CLAIMED-SCORE, CREATED-BY, one "QSO:" line per QSO (its frequency in
// kHz, PH, date, time, sent call, report and exchange values, received call, report and exchange values; no report
// where the contest has none), END-OF-LOG. Lines end in CR LF, as the sponsors' robots expect; no value ever carries
// a blank or a line break into a line.
[[nodiscard]] std::string cabrilloLog(const TrainingRunMetadata& run, const std::string& stationCallsign,
                                      const std::vector<ExportedQso>& qsos, const CabrilloClaim& claim);

// The run as an ADIF 3.1 file: a header with ADIF_VER, PROGRAMID and PROGRAMVERSION, then per QSO CALL,
// QSO_DATE, TIME_ON, BAND, FREQ, MODE SSB, RST_SENT and RST_RCVD (where there is a report), the received
// values in the fields made for them (CQZ, ITUZ, STATE, VE_PROV, ARRL_SECT, NAME, CHECK, PRECEDENCE, SRX
// for a serial number), STX for a serial number sent, STX_STRING and SRX_STRING with the whole exchanges,
// CONTEST_ID and STATION_CALLSIGN.
[[nodiscard]] std::string adifLog(const TrainingRunMetadata& run, const std::string& stationCallsign,
                                  const std::vector<ExportedQso>& qsos);

// The history as CSV (RFC 4180, CR LF): a header, then a line per run in the order given, with its start
// (UTC), contest, mode, difficulty, on-air sound, seeds, QSOs, correct ones, call and exchange errors,
// duplicates, score, rate per hour and why it ended.
[[nodiscard]] std::string historyCsv(const std::vector<TrainingRunReview>& history);

}  // namespace voxtrel::training
