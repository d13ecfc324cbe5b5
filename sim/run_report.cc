// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_report.h"

#include <nlohmann/json.hpp>

#include "training/character_confusions.h"
#include "training/log_check.h"

namespace voxtrel::sim {

// Builds the report on the review's own JSON, which is encoded, parsed back and given two more
// keys made from the run's log. The ordered JSON type keeps keys in the order they were added, so
// the review's come first and each entry's fields print in the order assigned here.
std::string runReport(const SimulatedRun& run) {
  auto report = nlohmann::ordered_json::parse(run.review.encode());
  auto qsos = nlohmann::ordered_json::array();
  for (const auto& qso : training::checkLog(run.log)) {
    nlohmann::ordered_json entry;
    entry["call"] = qso.call;
    entry["trueCall"] = qso.trueCall;
    entry["exchange"] = qso.exchange;
    entry["trueExchange"] = qso.trueExchange;
    entry["result"] = std::string(training::id(qso.result));
    entry["elapsedMs"] = qso.elapsedMs;
    qsos.push_back(std::move(entry));
  }
  report["qsos"] = std::move(qsos);
  auto confusions = nlohmann::ordered_json::array();
  for (const auto& confusion : training::countConfusions(run.log)) {
    nlohmann::ordered_json entry;
    entry["truth"] = confusion.truth;
    entry["typed"] = confusion.typed;
    entry["count"] = confusion.count;
    confusions.push_back(std::move(entry));
  }
  report["confusions"] = std::move(confusions);
  // Without an indent, dump() puts in no line breaks, and it adds none at the end.
  return report.dump();
}

}  // namespace voxtrel::sim
