/*
 * Puts a themed icon beside a button's text.
 */
#include "ui/widgets/icon_button.h"

namespace voxtrel::ui {

void labelWithIcon(Gtk::Button& button, const char* icon, const std::string& text) {
  button.set_image_from_icon_name(icon, Gtk::ICON_SIZE_BUTTON);
  // Without this, GTK's settings may hide images on buttons that have text.
  button.set_always_show_image(true);
  button.set_label(text);
  button.get_accessible()->set_name(text);
}

}  // namespace voxtrel::ui
