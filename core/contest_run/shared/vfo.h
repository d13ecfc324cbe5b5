// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "async/listener_list.h"
#include "async/subscription.h"
#include "contest_type/radio_band.h"

namespace voxtrel::contest_run {

// The operator's radio: the frequency it is tuned to, in hertz, kept inside the band's phone segment.
// Every station is heard at his offset from it.
class Vfo {
 public:
  // Tuned to the band's run frequency.
  explicit Vfo(const contest_type::RadioBand& band);

  [[nodiscard]] std::int64_t hz() const { return _hz; }
  [[nodiscard]] std::int64_t lowestHz() const { return _lowestHz; }
  [[nodiscard]] std::int64_t highestHz() const { return _highestHz; }
  [[nodiscard]] const contest_type::RadioBand& band() const { return _band; }

  // Tunes to `hz`, or to the segment's edge beyond it; the frequency then.
  std::int64_t tuneTo(std::int64_t hz);
  std::int64_t tuneBy(std::int64_t deltaHz) { return tuneTo(_hz + deltaHz); }

  // Told at once, on the same call, of every change (none for a tuning that stays where it was): what is
  // heard follows the tuning within the sound device's next period.
  [[nodiscard]] async::Subscription onTuned(std::function<void(std::int64_t hz)> listener) {
    return _tuned.add(std::move(listener));
  }

 private:
  contest_type::RadioBand _band;
  std::int64_t _lowestHz;
  std::int64_t _highestHz;
  std::int64_t _hz;
  async::ListenerList<std::function<void(std::int64_t)>> _tuned;
};

// A frequency typed in kilohertz into the Call field, the loggers' way ("14205", "14205.5"), when it lies
// within the band's phone segment; none for anything else, which is a call.
[[nodiscard]] std::optional<std::int64_t> typedFrequencyHz(std::string_view typed, const contest_type::RadioBand& band);

}  // namespace voxtrel::contest_run
