// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <optional>
#include <string>

namespace voxtrel::ui {

// Rewrites the field's text to what the filter keeps of it (see filterFieldText), keeping the cursor where
// it was as far as the shorter text allows. Nothing happens when the text is already clean, so a call from
// the field's own "changed" handler ends after one rewrite.
void applyFieldFilter(Gtk::Entry& field, const std::string& characterPattern, std::optional<std::size_t> maxLength);

}  // namespace voxtrel::ui
