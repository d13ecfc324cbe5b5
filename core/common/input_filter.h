// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace voxtrel {

// What a field keeps of an edit: the text upper-cased, then only the characters that match
// `characterPattern` (a one-character regular expression such as "[A-Za-z0-9/]"), then cut to
// `maxLength` characters. Filtering comes before the cut, so pasted junk never pushes wanted characters out.
[[nodiscard]] std::string filterFieldText(std::string_view text, std::string_view characterPattern,
                                          std::optional<std::size_t> maxLength = std::nullopt);

}  // namespace voxtrel
