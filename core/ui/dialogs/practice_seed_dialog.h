// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include "platform/clipboard.h"
#include "settings/app_settings.h"

namespace voxtrel::ui {

// "Practice seed": the question and audio seeds and whether each is kept for every session. Nothing is
// stored until Save, and Save waits while a seed cannot be stored (the reason stands under its field).
class PracticeSeedDialog : public Gtk::Dialog {
 public:
  enum Response { copyQuestionSeed = 1 };

  PracticeSeedDialog(Gtk::Window& parent, settings::AppSettings& settings, platform::Clipboard& clipboard);

 private:
  void on_response(int response) override;
  void _check(Gtk::Entry& field);
  [[nodiscard]] bool _hasProblem() const;

  settings::AppSettings& _settings;
  platform::Clipboard& _clipboard;
  Gtk::Entry _question, _audio;
  Gtk::Label _questionProblem, _audioProblem;
  Gtk::Switch _lockQuestion, _lockAudio;
};

}  // namespace voxtrel::ui
