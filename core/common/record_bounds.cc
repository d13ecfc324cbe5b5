// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/record_bounds.h"

#include "common/utf8.h"

namespace voxtrel {

bool withinChars(std::string_view text, std::size_t most) {
  // A character is at most four bytes: a longer text is refused without being walked.
  if (text.size() > 4 * most) return false;
  return text.size() <= most || utf8Characters(text).size() <= most;
}

}  // namespace voxtrel
