// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <filesystem>

namespace voxtrel::ui {

// Registers the bundled fonts with fontconfig for this process (Iosevka for the fields and the log; the
// system's monospace font stands in when they are missing) and styles every window with the Material
// colours of Voxtrel's seed, light or dark as the desktop prefers, following the preference when it
// changes. Call before the first widget is made.
void applyTheme(const std::filesystem::path& assetFolder);

// One of the theme's named colours ("md_primary") as the widget's style resolves it, or `fallback` when the
// theme could not be loaded.
[[nodiscard]] Gdk::RGBA themeColour(Gtk::Widget& widget, const char* name, const char* fallback);

}  // namespace voxtrel::ui
