#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "contest_type/received_exchange.h"

namespace voxtrel::contest_type {

// How a contest's simulated callers' exchanges are invented and cleaned before a QSO is stored.
class ExchangeManager {
 public:
  virtual ~ExchangeManager() = default;
  [[nodiscard]] virtual std::string generateExchange(training::SessionRandom& random,
                                                     std::string_view callerCallsign) const = 0;
  // Leading zeros removed, never the last character; nothing else changes.
  [[nodiscard]] std::string processExchange(std::string_view text) const;
};

// CQ WPX: a serial number 1–3000 from the exchange source.
class CqWpxExchangeManager final : public ExchangeManager {
 public:
  [[nodiscard]] std::string generateExchange(training::SessionRandom& random, std::string_view) const override;
};

using ExchangeGenerator = std::function<std::string(const ExchangeRequest&)>;

// The numeric contests: the contest's generator over the prefix table.
class NumericExchangeManager final : public ExchangeManager {
 public:
  NumericExchangeManager(ExchangeGenerator generator, const dxcc::DxccManager& dxccManager)
      : _generator(std::move(generator)), _dxccManager(dxccManager) {}
  [[nodiscard]] std::string generateExchange(training::SessionRandom& random,
                                             std::string_view callerCallsign) const override;

 private:
  ExchangeGenerator _generator;
  const dxcc::DxccManager& _dxccManager;
};

}  // namespace voxtrel::contest_type
