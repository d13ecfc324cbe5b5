/*
 * Describes, as small immutable values, what sound a QSO state asks for, from nothing at all to a
 * whole pile-up. Each kind is a struct of its own with just the data it needs, handed around
 * through a shared pointer to the constant base.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace voxtrel::contest_run {

// What is to be heard on entering a QSO state. `isMyAudio` marks the operator's own voice, which is
// heard without the difficulty effects.
struct AudioPlayType {
  // Besides letting a derived object be deleted through the base, this makes the type polymorphic,
  // so that a holder of the pointer can find the kind by `dynamic_cast`.
  virtual ~AudioPlayType() = default;
};

using AudioPlayTypePtr = std::shared_ptr<const AudioPlayType>;

struct NoPlay final : AudioPlayType {};

struct PlayCall final : AudioPlayType {
  PlayCall(std::string callsign, bool myAudio) : call(std::move(callsign)), isMyAudio(myAudio) {}
  const std::string call;
  const bool isMyAudio;
};

struct PlayExchange final : AudioPlayType {
  PlayExchange(std::string exchangeText, bool myAudio) : exchange(std::move(exchangeText)), isMyAudio(myAudio) {}
  const std::string exchange;
  const bool isMyAudio;
};

struct PlayCallExchange final : AudioPlayType {
  PlayCallExchange(std::string callsign, std::string exchangeText, bool myAudio)
      : call(std::move(callsign)), exchange(std::move(exchangeText)), isMyAudio(myAudio) {}
  const std::string call;
  const std::string exchange;
  const bool isMyAudio;
};

// Carries no `isMyAudio`, since the calls are those of the stations calling.
struct PlayPileup final : AudioPlayType {
  explicit PlayPileup(std::vector<std::string> callsigns) : pileupCallsigns(std::move(callsigns)) {}
  const std::vector<std::string> pileupCallsigns;
};

struct PlaySearchAndPounce final : AudioPlayType {
  explicit PlaySearchAndPounce(std::string callsign) : call(std::move(callsign)) {}
  const std::string call;
};

}  // namespace voxtrel::contest_run
