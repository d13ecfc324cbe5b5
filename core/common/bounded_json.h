// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace voxtrel {

// Every JSON the program keeps nests only a few levels. A text nested far deeper is not one of ours, and
// writing or copying such a value (both recursive) would overflow the stack, so it is refused on reading.
inline constexpr int kMaxJsonDepth = 64;

// A parsed text, or why it could not be parsed ("a syntax error at byte 12", "nesting deeper than 64
// levels", "a number too large to be read in \"minutes\""); `problem` is empty when `value` holds the
// document. Reading never raises.
struct BoundedJson {
  nlohmann::json value;
  std::string problem;
  // The first member named twice in one object ("name"), where the parser keeps only the last; files a
  // person writes refuse it, since the value he sees first is not the one used.
  std::string duplicateMember;
};
[[nodiscard]] BoundedJson readBoundedJson(std::string_view text);

// Parses `text`; a text that is not JSON, nests deeper than `kMaxJsonDepth` or holds a number too large to
// be read, gives a discarded value.
// The parser itself never recurses, so even a hostile text costs only its length.
[[nodiscard]] nlohmann::json parseBoundedJson(std::string_view text);

}  // namespace voxtrel
