// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/adapters/theme.h"

#include <fontconfig/fontconfig.h>
#include <gtkmm.h>

#include "logging/log.h"

namespace voxtrel::ui {
namespace {

// Loads the bundled fonts and two style sheets, and keeps the colours in step with the desktop's
// light or dark preference. The colours have a provider of their own, so a change of preference
// reloads just that one while the styles stay loaded. A font folder or style sheet that fails to
// load is logged as a warning, and startup goes on.
struct Theme {
  std::filesystem::path folder;
  Glib::RefPtr<Gtk::CssProvider> colours = Gtk::CssProvider::create();
  Glib::RefPtr<Gtk::CssProvider> styles = Gtk::CssProvider::create();
};

bool prefersDark() {
  const auto settings = Gtk::Settings::get_default();
  if (!settings) return false;
  // The explicit preference is enough by itself; otherwise the theme's name decides, in any letter
  // case, so "Adwaita-dark" counts as dark.
  if (settings->property_gtk_application_prefer_dark_theme().get_value()) return true;
  const Glib::ustring themeName = settings->property_gtk_theme_name().get_value();
  return themeName.lowercase().find("dark") != Glib::ustring::npos;
}

void loadColours(Theme& theme) {
  const auto file = theme.folder / (prefersDark() ? "colors-dark.css" : "colors-light.css");
  try {
    theme.colours->load_from_path(file.string());
  } catch (const Glib::Error& error) {
    logging::log().warn("theme colours unavailable", "boot", {.error = logging::LogError(error.what().raw())});
  }
}

}  // namespace

void applyTheme(const std::filesystem::path& assetFolder) {
  const auto fonts = assetFolder / "fonts";
  if (FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(fonts.c_str())) == FcFalse) {
    logging::log().warn("bundled fonts unavailable, using the system's monospace font", "boot");
  }

  // Static because the signal handlers below use it long after this call has returned.
  static Theme theme;
  theme.folder = assetFolder / "theme";
  loadColours(theme);
  try {
    theme.styles->load_from_path((theme.folder / "voxtrel.css").string());
  } catch (const Glib::Error& error) {
    logging::log().warn("theme styles unavailable", "boot", {.error = logging::LogError(error.what().raw())});
  }
  const auto screen = Gdk::Screen::get_default();
  // With no display there is nothing to style, and the settings used below would be missing too.
  if (!screen) return;
  // The colours come first: the styles refer to them by name.
  Gtk::StyleContext::add_provider_for_screen(screen, theme.colours, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // One step higher in priority, so a rule here wins over one for the same property in the colours
  // sheet.
  Gtk::StyleContext::add_provider_for_screen(screen, theme.styles, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
  const auto settings = Gtk::Settings::get_default();
  settings->property_gtk_application_prefer_dark_theme().signal_changed().connect([] { loadColours(theme); });
  settings->property_gtk_theme_name().signal_changed().connect([] { loadColours(theme); });
}

Gdk::RGBA themeColour(Gtk::Widget& widget, const char* name, const char* fallback) {
  Gdk::RGBA colour;
  if (!widget.get_style_context()->lookup_color(name, colour)) colour.set(fallback);
  return colour;
}

}  // namespace voxtrel::ui
