// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/field_filter.h"

#include <algorithm>

#include "common/input_filter.h"

namespace voxtrel::ui {

// Cleans a field as it is typed in, touching the entry only when the filter changes its text.
void applyFieldFilter(Gtk::Entry& field, const std::string& characterPattern, std::optional<std::size_t> maxLength) {
  const std::string text = field.get_text();
  const std::string kept = filterFieldText(text, characterPattern, maxLength);
  if (kept == text) return;
  const int cursor = field.get_position();
  field.set_text(kept);
  // With digits only, "12a" and the cursor at 3 become "12" and 2.
  field.set_position(std::min(cursor, static_cast<int>(kept.size())));
}

}  // namespace voxtrel::ui
