#include "contest_type/exchange_manager.h"

namespace voxtrel::contest_type {

std::string ExchangeManager::processExchange(std::string_view text) const {
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  return std::string(text);
}

std::string CqWpxExchangeManager::generateExchange(training::SessionRandom& random, std::string_view) const {
  return std::to_string(random.nextExchange(3000));
}

std::string NumericExchangeManager::generateExchange(training::SessionRandom& random,
                                                     std::string_view callerCallsign) const {
  return _generator(ExchangeRequest{random, callerCallsign, _dxccManager});
}

}  // namespace voxtrel::contest_type
