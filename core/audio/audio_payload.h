// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <variant>

#include "audio/phonic_type.h"

namespace voxtrel::audio {

// A whole phrase clip of the "Common" kind, by file name ("CQ.wav").
struct CommonPayload {
  std::string fileName;
};

// A text spelled character by character: a callsign, an exchange or the station's own call.
struct CallsignPayload {
  std::string text;
  PhonicType phonicType = PhonicType::standard;
};

using AudioPayload = std::variant<CommonPayload, CallsignPayload>;

}  // namespace voxtrel::audio
