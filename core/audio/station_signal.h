// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "audio/pcm.h"

namespace voxtrel::audio {

// How one station's signal reaches the receiver: his strength, his own fading and, on a polar path, the
// flutter of the aurora. Plain numbers; who draws them and from what is the band's business.
struct StationSignal {
  // Against the loudest station on the band (0 dB).
  double gainDb = 0.0;
  // One scattered path of the fading: its Doppler shift and where its phase stands at run time 0. Their sum
  // falls from the station's strength into fades like a Rayleigh-faded signal; none gives a steady signal.
  struct FadePath {
    double hz = 0.0;
    double phase = 0.0;
    bool operator==(const FadePath&) const = default;
  };
  std::vector<FadePath> fadePaths;
  // The deepest the fading goes, in dB below the signal's mean.
  double deepestFadeDb = 20.0;
  // Auroral flutter: a fast tremble of the amplitude, 0 depth for none.
  double flutterHz = 0.0;
  double flutterDepth = 0.0;

  bool operator==(const StationSignal&) const = default;
};

// The signal's amplitude at `seconds` of run time, as a factor of full scale.
[[nodiscard]] double stationSignalGain(const StationSignal& signal, double seconds);

// `pcm` as the station's signal brings it, its first sample heard at `atSeconds` of run time.
[[nodiscard]] PcmBuffer applyStationSignal(const PcmBuffer& pcm, const StationSignal& signal, double atSeconds);

}  // namespace voxtrel::audio
