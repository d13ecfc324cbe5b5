// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/flows/run_log_export.h"

#include <algorithm>

#include "app/flows/export_to_file.h"
#include "common/normalize_callsign.h"
#include "common/record_bounds.h"
#include "common/text_parsing.h"
#include "contest_type/received_exchange.h"
#include "logging/log.h"
#include "contest_type/contest_registry.h"
#include "contest_type/contest_type.h"
#include "training/log_export.h"

namespace voxtrel::app {

namespace {

using contest_type::ExchangeFieldKind;

// The ADIF field made for a received value of this kind; SRX only for a serial number.
std::string adifFieldOf(ExchangeFieldKind kind, const std::string& value) {
  switch (kind) {
    case ExchangeFieldKind::serial:
      return "SRX";
    case ExchangeFieldKind::cqZone:
      return "CQZ";
    case ExchangeFieldKind::ituZone:
      return "ITUZ";
    case ExchangeFieldKind::stateProvince:
      if (value == "DX") return "";
      return contest_type::isCanadianProvince(value) ? "VE_PROV" : "STATE";
    case ExchangeFieldKind::prefecture:
      // ADIF's subdivisions of Japan are its prefectures' numbers.
      return "STATE";
    case ExchangeFieldKind::power:
      // A number of watts; "KW" and the like have no place in it.
      return std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) && !value.empty()
                 ? "RX_PWR"
                 : "";
    case ExchangeFieldKind::section:
      return "ARRL_SECT";
    case ExchangeFieldKind::name:
      return "NAME";
    case ExchangeFieldKind::precedence:
      return "PRECEDENCE";
    case ExchangeFieldKind::check:
      return "CHECK";
    case ExchangeFieldKind::age:
      return "AGE";
    default:
      return "";
  }
}

// Zones, prefectures and the check are two digits in the sponsors' templates, serial numbers three.
std::string columnText(ExchangeFieldKind kind, const std::string& value) {
  const bool digits =
      !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return value;
  switch (kind) {
    case ExchangeFieldKind::cqZone:
    case ExchangeFieldKind::ituZone:
    case ExchangeFieldKind::prefecture:
    case ExchangeFieldKind::check:
      return contest_type::formatExchangeNumber(value, 2);
    case ExchangeFieldKind::serial:
      return contest_type::formatExchangeNumber(value, 3);
    default:
      return value;
  }
}

// The columns a side's exchange fills: every value sent but the report and the call, which have columns of
// their own.
std::vector<ExchangeFieldKind> columnKinds(const contest_type::ExchangeChoice* choice) {
  std::vector<ExchangeFieldKind> kinds;
  if (choice == nullptr) return kinds;
  for (const auto kind : choice->fields) {
    if (kind != ExchangeFieldKind::report && kind != ExchangeFieldKind::callsign) kinds.push_back(kind);
  }
  return kinds;
}

// Every line of a contest has as many columns as its longest exchange; a station outside North America
// sends the NAQP no location, and loggers write "DX" in its place.
std::vector<training::ExportedValue> valuesOf(const std::string& exchange, const std::vector<ExchangeFieldKind>& kinds,
                                              std::size_t width) {
  const auto parts = splitWords(exchange);
  std::vector<training::ExportedValue> values;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const std::string value = k < parts.size() ? std::string(parts[k]) : std::string();
    values.push_back({.value = columnText(kinds[k], value), .adifField = adifFieldOf(kinds[k], value)});
  }
  while (values.size() < width) values.push_back({.value = "DX"});
  return values;
}

// What a person can type in the Call field; a damaged row holding anything else is not exported, so no line
// of the file can be injected through it.
bool isLoggableCall(const std::string& call) {
  return !call.empty() && withinChars(call, kMaxCallChars) && std::all_of(call.begin(), call.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
  });
}

// The band the run was worked on: a run recorded before the band was kept was on its contest's.
contest_type::RadioBand bandOf(const training::TrainingRunMetadata& run,
                               const contest_type::ContestDefinition& definition) {
  return contest_type::radioBandNamed(run.band).value_or(definition.band());
}

// The station's exchange values as the run read them; the settings' for a run recorded before they were kept.
contest_type::StationExchangeConfig stationExchangeOf(const training::TrainingRunMetadata& run,
                                                      const settings::AppSettings& settings) {
  if (!run.settings) return settings.stationExchangeConfig(run.choices.contestId);
  contest_type::StationExchangeConfig config;
  for (const auto& [key, value] : run.settings->stationExchange) config = config.withValue(key, value);
  return config;
}

}  // namespace

training::CabrilloClaim cabrilloClaimOf(const training::TrainingRunReview& run, const std::string& station,
                                        const dxcc::DxccManager& dxcc, const settings::AppSettings& settings) {
  training::CabrilloClaim claim{.claimedScore = run.score};
  const auto& definition = contest_type::ContestRegistry::byId(run.metadata.choices.contestId);
  const auto& asked = definition.rules().cabrilloLocation;
  if (asked.empty()) return claim;
  const auto plan = definition.myExchangePlan(dxcc, station);
  const auto config = stationExchangeOf(run.metadata, settings);
  for (const auto kind : asked) {
    const auto field = contest_type::stationFieldOf(kind, station, dxcc);
    if (!field || std::ranges::find(plan.kinds, kind) == plan.kinds.end()) continue;
    const auto value = contest_type::resolveExchangeValue(*field, config, station, dxcc);
    claim.location = value ? normalizeCallsign(*value) : std::string();
    return claim;
  }
  // A station whose exchange holds none of them is outside the places the sponsor counts.
  claim.location = "DX";
  return claim;
}

std::vector<training::ExportedQso> exportedQsos(const std::vector<db::QsoTableData>& rows,
                                                const training::TrainingRunMetadata& run, const std::string& station,
                                                const dxcc::DxccManager& dxcc, const settings::AppSettings& settings) {
  const auto& definition = contest_type::ContestRegistry::byId(run.choices.contestId);
  const auto contest =
      definition.buildContestType(dxcc, station, settings.stationExchangeConfig(run.choices.contestId));
  const bool hasReport = definition.sendsReport();
  std::size_t width = 0;
  for (const auto& choice : definition.rules().exchange) width = std::max(width, columnKinds(&choice).size());
  const auto sentKinds = columnKinds(definition.exchangeOf(station, dxcc));
  const contest_type::RadioBand band = bandOf(run, definition);
  std::vector<training::ExportedQso> qsos;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (!isLoggableCall(rows[k].callsign)) {
      logging::log().warn("logged call not exported: not a call sign", "review", {.fields = {{"id", rows[k].id}}});
      continue;
    }
    // Rows logged before the sent exchange was kept are given what the settings send today.
    const std::string sent =
        rows[k].exchangeSent.empty() ? contest->buildMyExchange(static_cast<int>(k + 1)) : rows[k].exchangeSent;
    qsos.push_back(
        {.elapsedSeconds = rows[k].utcInSeconds,
         .sentExchange = sent,
         .call = rows[k].callsign,
         .receivedExchange = rows[k].exchange,
         .report = hasReport ? "59" : "",
         .band = std::string(band.name),
         .frequencyKhz = band.runKhz,
         .sent = valuesOf(sent, sentKinds, width),
         .received = valuesOf(rows[k].exchange, columnKinds(definition.exchangeOf(rows[k].callsign, dxcc)), width)});
  }
  return qsos;
}

async::Task<std::optional<std::filesystem::path>> exportRunLog(db::AppDatabase& database, const dxcc::DxccManager& dxcc,
                                                               const settings::AppSettings& settings,
                                                               platform::SaveFileDialog& dialog,
                                                               training::TrainingRunReview run, LogFileFormat format,
                                                               std::vector<std::filesystem::path> ownFolders) {
  const training::TrainingRunMetadata& metadata = run.metadata;
  const std::string date = formatUtcTimestamp(metadata.startedAt).substr(0, 10);
  std::string proposedName = training::sponsorContestName(metadata.choices.contestId) + "-" + date +
                             (format == LogFileFormat::cabrillo ? ".log" : ".adi");
  ExportText text = [&]() -> async::Task<std::string> {
    const std::vector<db::QsoTableData> rows = co_await database.qsosOfRun(metadata.runId);
    // The station as it was logged; the settings' callsign only for a run without QSOs.
    const std::string station = rows.empty() ? settings.stationCallsign() : rows.front().stationCallsign;
    const std::vector<training::ExportedQso> qsos = exportedQsos(rows, metadata, station, dxcc, settings);
    if (qsos.empty()) throw std::runtime_error("Nothing to export: the run logged no QSO");
    co_return format == LogFileFormat::cabrillo
        ? training::cabrilloLog(metadata, station, qsos, cabrilloClaimOf(run, station, dxcc, settings))
        : training::adifLog(metadata, station, qsos);
  };
  co_return co_await exportToFile(dialog, format == LogFileFormat::cabrillo ? "Export Cabrillo log" : "Export ADIF log",
                                  std::move(proposedName), std::move(ownFolders), std::move(text));
}

}  // namespace voxtrel::app
