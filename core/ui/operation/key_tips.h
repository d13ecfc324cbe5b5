#pragma once

#include <gtkmm.h>

#include <functional>

namespace voxtrel::ui {

// The keyboard reference: a layer that dims the page and takes every click, with a card of the keys the
// fields answer to and a "Close" button. The keyboard keeps working underneath.
class KeyTips : public Gtk::EventBox {
 public:
  explicit KeyTips(std::function<void()> onClose);

 private:
  Gtk::Box _card{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Grid _rows;
  Gtk::Button _close{"Close"};
};

}  // namespace voxtrel::ui
