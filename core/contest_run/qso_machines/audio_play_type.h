// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace voxtrel::contest_run {

// What is to be heard on entering a QSO state. `isMyAudio` marks the operator's own voice, which is
// heard without the difficulty effects.
// Every concrete play type, so that handlers and screens read one with a switch or
// `kindAs` instead of casts.
enum class AudioPlayKind {
  noPlay,
  playCall,
  playExchange,
  playCallExchange,
  playPileup,
  playSearchAndPounce,
  playCorrection,
  playCorrectedExchange,
};

struct AudioPlayType {
  virtual ~AudioPlayType() = default;
  [[nodiscard]] virtual AudioPlayKind kind() const = 0;
};

using AudioPlayTypePtr = std::shared_ptr<const AudioPlayType>;

struct NoPlay final : AudioPlayType {
  static constexpr AudioPlayKind kKind = AudioPlayKind::noPlay;
  [[nodiscard]] AudioPlayKind kind() const override { return kKind; }
};

struct PlayCall final : AudioPlayType {
  static constexpr AudioPlayKind kKind = AudioPlayKind::playCall;
  [[nodiscard]] AudioPlayKind kind() const override { return kKind; }
  PlayCall(std::string callsign, bool myAudio) : call(std::move(callsign)), isMyAudio(myAudio) {}
  const std::string call;
  const bool isMyAudio;
};

struct PlayExchange final : AudioPlayType {
  static constexpr AudioPlayKind kKind = AudioPlayKind::playExchange;
  [[nodiscard]] AudioPlayKind kind() const override { return kKind; }
  PlayExchange(std::string exchangeText, bool myAudio) : exchange(std::move(exchangeText)), isMyAudio(myAudio) {}
  const std::string exchange;
  const bool isMyAudio;
};

struct PlayCallExchange final : AudioPlayType {
  static constexpr AudioPlayKind kKind = AudioPlayKind::playCallExchange;
  [[nodiscard]] AudioPlayKind kind() const override { return kKind; }
  PlayCallExchange(std::string callsign, std::string exchangeText, bool myAudio)
      : call(std::move(callsign)), exchange(std::move(exchangeText)), isMyAudio(myAudio) {}
  const std::string call;
  const std::string exchange;
  const bool isMyAudio;
};

struct PlayPileup final : AudioPlayType {
  static constexpr AudioPlayKind kKind = AudioPlayKind::playPileup;
  [[nodiscard]] AudioPlayKind kind() const override { return kKind; }
  explicit PlayPileup(std::vector<std::string> callsigns) : pileupCallsigns(std::move(callsigns)) {}
  const std::vector<std::string> pileupCallsigns;
};

struct PlaySearchAndPounce final : AudioPlayType {
  static constexpr AudioPlayKind kKind = AudioPlayKind::playSearchAndPounce;
  [[nodiscard]] AudioPlayKind kind() const override { return kKind; }
  explicit PlaySearchAndPounce(std::string callsign) : call(std::move(callsign)) {}
  const std::string call;
};

// A lifelike caller correcting the call the operator sent wrong, phone-style: "NO", his call twice, then
// his exchange.
struct PlayCorrection final : AudioPlayType {
  static constexpr AudioPlayKind kKind = AudioPlayKind::playCorrection;
  [[nodiscard]] AudioPlayKind kind() const override { return kKind; }
  PlayCorrection(std::string callsign, std::string exchangeText)
      : call(std::move(callsign)), exchange(std::move(exchangeText)) {}
  const std::string call;
  const std::string exchange;
};

// A lifelike caller sending a wrong exchange and putting it right: "CORRECTION", then the true one.
struct PlayCorrectedExchange final : AudioPlayType {
  static constexpr AudioPlayKind kKind = AudioPlayKind::playCorrectedExchange;
  [[nodiscard]] AudioPlayKind kind() const override { return kKind; }
  PlayCorrectedExchange(std::string wrongExchange, std::string exchangeText)
      : wrong(std::move(wrongExchange)), exchange(std::move(exchangeText)) {}
  const std::string wrong;
  const std::string exchange;
};

}  // namespace voxtrel::contest_run
