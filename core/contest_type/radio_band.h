// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace voxtrel::contest_type {

// An amateur band a contest is worked on, as a contest file and ADIF name it ("20m"), with the part of it
// where phone is worked, which the sponsors' robots check each QSO's frequency against.
struct RadioBand {
  std::string_view name;
  // The phone segment, in kHz, inclusive: where the band plans of the three IARU regions and the US
  // allocation let phone be worked alike.
  int phoneLowKhz = 0;
  int phoneHighKhz = 0;
  // Where a practice run's QSOs are logged: a frequency well inside the segment that phone operators use.
  int runKhz = 0;

  bool operator==(const RadioBand&) const = default;
};

[[nodiscard]] std::optional<RadioBand> radioBandNamed(std::string_view name);
// The names a contest file may use, for its error messages: "160m, 80m, …".
[[nodiscard]] std::string radioBandNames();
// The band of a contest whose file names none.
[[nodiscard]] const RadioBand& defaultRadioBand();

}  // namespace voxtrel::contest_type
