// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace voxtrel::training {

// What a lifelike caller did, as the run's event log records it (its type) and the review counts it.
enum class CallerBehaviour {
  gaveUp,
  tailEnd,
  doubler,
  askedAgain,
  askedNumber,
  askedYourCall,
  correctedCall,
  acceptedWrongCall,
  correctedSerial,
  answeredPartialNotHis,
  exchangeUnasked,
  calledAgain,
  sentBefore,
  slower,
};

struct CallerBehaviourInfo {
  CallerBehaviour value;
  // The event's type in the run's log.
  std::string_view id;
  // How the review names the QSO it happened in, or counts it.
  std::string_view told;
};

inline constexpr std::array<CallerBehaviourInfo, 14> kCallerBehaviours{{
    {CallerBehaviour::gaveUp, "gave-up", "gave up"},
    {CallerBehaviour::tailEnd, "tail-end", "tail-ended"},
    {CallerBehaviour::doubler, "doubler", "called over your report"},
    {CallerBehaviour::askedAgain, "asked-again", "asked AGAIN?"},
    {CallerBehaviour::askedNumber, "asked-number", "asked NUMBER?"},
    {CallerBehaviour::askedYourCall, "asked-your-call", "asked YOUR CALL?"},
    {CallerBehaviour::correctedCall, "corrected-call", "corrected his call"},
    {CallerBehaviour::acceptedWrongCall, "accepted-wrong-call", "took a wrong call"},
    {CallerBehaviour::correctedSerial, "corrected-serial", "corrected his number"},
    {CallerBehaviour::answeredPartialNotHis, "answered-partial", "answered a partial not his"},
    {CallerBehaviour::exchangeUnasked, "exchange-unasked", "gave his exchange unasked"},
    {CallerBehaviour::calledAgain, "called-again", "called again, worked before"},
    {CallerBehaviour::sentBefore, "b4", "sent B4"},
    {CallerBehaviour::slower, "slower", "slowed down"},
}};

constexpr const CallerBehaviourInfo& info(CallerBehaviour behaviour) {
  return kCallerBehaviours[static_cast<std::size_t>(behaviour)];
}
constexpr std::string_view id(CallerBehaviour behaviour) { return info(behaviour).id; }

constexpr std::optional<CallerBehaviour> callerBehaviourFromId(std::string_view id) {
  for (const auto& behaviour : kCallerBehaviours) {
    if (behaviour.id == id) return behaviour.value;
  }
  return std::nullopt;
}

}  // namespace voxtrel::training
