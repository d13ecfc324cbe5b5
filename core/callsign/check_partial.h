// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace voxtrel::callsign {

// A check list of calls (a MASTER.SCP's), indexed so that what the operator types is looked up while he
// types: 100,000 calls answer well within a frame.
class CheckPartial {
 public:
  explicit CheckPartial(std::vector<std::string> calls);

  // The calls that hold `partial` (a '?' stands for any one character), best first: those it begins, then
  // by where in the call it stands, then in alphabetical order; at most `most`. None for fewer than two
  // characters typed.
  [[nodiscard]] std::vector<std::string> matches(std::string_view partial, std::size_t most) const;
  // The calls one character away from `typed` (one changed, added or left out), in alphabetical order; at
  // most `most`.
  [[nodiscard]] std::vector<std::string> oneAway(std::string_view typed, std::size_t most) const;
  [[nodiscard]] bool contains(std::string_view call) const;
  [[nodiscard]] std::size_t size() const { return _calls.size(); }

 private:
  // Upper case, sorted, each once.
  std::vector<std::string> _calls;
  // The calls (by place in `_calls`) that hold each pair of adjacent characters.
  std::unordered_map<std::uint16_t, std::vector<std::uint32_t>> _byPair;
  // The calls of each length.
  std::vector<std::vector<std::uint32_t>> _byLength;
};

}  // namespace voxtrel::callsign
