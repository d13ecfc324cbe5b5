// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/flows/station_exchange_entry.h"

#include "common/text_parsing.h"
#include "contest_type/contest_registry.h"

namespace voxtrel::app {

// Checks and stores the operator's own exchange for a contest. Entry splits the typed text, pairs
// the words by position with the fields of the station's exchange plan, stores them in the
// settings and then runs the check, which reads those settings back. Both go by the definition's
// own id, so what one stores the other finds.
std::vector<contest_type::StationExchangeProblem> stationExchangeProblemsOf(const settings::AppSettings& settings,
                                                                            const dxcc::DxccManager& dxcc,
                                                                            const std::string& contestId,
                                                                            const std::string& station) {
  const auto& definition = contest_type::ContestRegistry::byId(contestId);
  return contest_type::stationExchangeProblems(settings.stationExchangeConfig(std::string(definition.id())), dxcc,
                                               definition.myExchangePlan(dxcc, station), station);
}

std::optional<std::string> enterStationExchange(settings::AppSettings& settings, const dxcc::DxccManager& dxcc,
                                                const std::string& contestId, const std::string& station,
                                                std::string_view values) {
  const auto& definition = contest_type::ContestRegistry::byId(contestId);
  const std::string id(definition.id());
  const auto fields = definition.myExchangePlan(dxcc, station).exchangeFields;
  const auto typed = splitWords(values);
  // Returning before the store loop means one word typed for two fields changes nothing. With no
  // fields and no words, the check below still runs.
  if (typed.size() != fields.size()) {
    std::string labels;
    for (const auto& field : fields) labels += (labels.empty() ? "" : ", ") + field.label;
    return id + " from " + station + " sends " + std::to_string(fields.size()) +
           " value(s): " + (labels.empty() ? "nothing to set" : labels);
  }
  for (std::size_t k = 0; k < typed.size(); ++k) settings.setStationExchangeValue(id, fields[k].key, typed[k]);
  // Checked after storing, so a refused value stays in the settings; only the first problem is
  // reported.
  const auto problems = stationExchangeProblemsOf(settings, dxcc, id, station);
  if (problems.empty()) return std::nullopt;
  return problems.front().message;
}

}  // namespace voxtrel::app
