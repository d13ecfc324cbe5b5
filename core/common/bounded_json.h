#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace voxtrel {

// Every JSON the program keeps nests only a few levels. A text nested far deeper is not one of ours, and
// writing or copying such a value (both recursive) would overflow the stack, so it is refused on reading.
inline constexpr int kMaxJsonDepth = 64;

// Parses `text`; a text that is not JSON, or nests deeper than `kMaxJsonDepth`, gives a discarded value.
// The parser itself never recurses, so even a hostile text costs only its length.
[[nodiscard]] nlohmann::json parseBoundedJson(std::string_view text);

}  // namespace voxtrel
