#pragma once

#include <gtkmm.h>

namespace voxtrel::ui {

// The training console: the log of the run and the settings column in the upper band; the operation
// area, the rate box above RUN/STOP, and the time strip with the score in the lower band.
class HomePage : public Gtk::Box {
 public:
  HomePage();

 private:
  Gtk::Box _upperBand{Gtk::ORIENTATION_HORIZONTAL, 18};
  Gtk::Box _qsoTable{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box _settingsColumn{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box _lowerBand{Gtk::ORIENTATION_HORIZONTAL, 18};
  Gtk::Box _operationArea{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box _rateColumn{Gtk::ORIENTATION_VERTICAL, 24};
  Gtk::Box _scoreColumn{Gtk::ORIENTATION_VERTICAL};
};

}  // namespace voxtrel::ui
