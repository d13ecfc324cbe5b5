#include "contest_type/exchange_manager.h"

#include "common/text_parsing.h"
#include "contest_type/contest_definition.h"

namespace voxtrel::contest_type {
namespace {

std::string_view withoutLeadingZeros(std::string_view text) {
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  return text;
}

}  // namespace

std::string ExchangeManager::generateExchange(training::SessionRandom& random, std::string_view callerCallsign) const {
  const auto* choice = _definition.exchangeOf(callerCallsign, _dxccManager);
  if (choice == nullptr) return {};
  const ExchangeRequest request{random, callerCallsign, _dxccManager};
  std::string exchange;
  for (const auto kind : choice->fields) {
    if (!isTyped(kind)) continue;
    if (!exchange.empty()) exchange += ' ';
    exchange += generateField(kind, request);
  }
  return exchange;
}

std::string ExchangeManager::processExchange(std::string_view text) const {
  const auto values = splitWords(text);
  if (values.size() < 2) return std::string(withoutLeadingZeros(text));
  std::string processed;
  for (const auto value : values) {
    if (!processed.empty()) processed += ' ';
    processed += withoutLeadingZeros(value);
  }
  return processed;
}

}  // namespace voxtrel::contest_type
