// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/practice_seed_dialog.h"

#include "common/trim.h"
#include "settings/practice_seed_form.h"
#include "ui/widgets/field_filter.h"
#include "ui/widgets/switch_row.h"

namespace voxtrel::ui {
namespace {

// Lets the user edit the question and audio seeds and their locks, and stores them together on
// Save. The constructor fills the fields from the settings and puts each entry with its caption,
// its hidden problem label and its helper text in a column made by seedField. Each later edit runs
// _check, which filters the text, shows or clears the problem and decides whether Save can be
// pressed. on_response copies the question seed, or saves the form, or closes without storing.
Gtk::Box& seedField(const char* caption, const char* helper, Gtk::Entry& field, Gtk::Label& problem) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  auto* label = Gtk::manage(new Gtk::Label(caption));
  auto* help = Gtk::manage(new Gtk::Label(helper));
  label->set_xalign(0);
  label->set_mnemonic_widget(field);
  help->set_xalign(0);
  help->get_style_context()->add_class("helper-text");
  problem.set_xalign(0);
  problem.set_line_wrap(true);
  problem.get_style_context()->add_class("error-text");
  problem.set_no_show_all(true);
  field.get_accessible()->set_name(caption);
  field.get_accessible()->set_description(helper);
  field.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  column->pack_start(*label, Gtk::PACK_SHRINK);
  column->pack_start(field, Gtk::PACK_SHRINK);
  column->pack_start(problem, Gtk::PACK_SHRINK);
  column->pack_start(*help, Gtk::PACK_SHRINK);
  return *column;
}

}  // namespace

PracticeSeedDialog::PracticeSeedDialog(Gtk::Window& parent, settings::AppSettings& settings,
                                       platform::Clipboard& clipboard)
    : Gtk::Dialog("Practice seed", parent, true), _settings(settings), _clipboard(clipboard) {
  get_accessible()->set_name("Practice seed");
  set_default_size(400, -1);
  const auto form = settings::PracticeSeedForm::load(_settings);
  _question.set_text(form.questionText);
  _audio.set_text(form.audioText);
  _lockQuestion.set_active(form.lockQuestion);
  _lockAudio.set_active(form.lockAudio);

  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(12);
  column->set_margin_bottom(12);
  column->pack_start(seedField("Question seed", "Callsigns, exchanges, pile-up, phonic", _question, _questionProblem),
                     Gtk::PACK_SHRINK);
  column->pack_start(switchRow("Lock question seed", "Reuse this seed for every session", _lockQuestion),
                     Gtk::PACK_SHRINK);
  auto& audio = seedField("Audio seed", "Noise bed, in-signal noise, QSB phase", _audio, _audioProblem);
  audio.set_margin_top(12);
  column->pack_start(audio, Gtk::PACK_SHRINK);
  column->pack_start(switchRow("Lock audio seed", "Reuse this audio environment every session", _lockAudio),
                     Gtk::PACK_SHRINK);
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->add(*column);
  get_content_area()->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  add_button("Copy question seed", copyQuestionSeed);
  add_button("Cancel", Gtk::RESPONSE_CANCEL);
  add_button("Save", Gtk::RESPONSE_OK);
  // Connected after the loaded texts are set, so loading does not run _check. Each handler copies
  // its own field pointer, which is how _check knows the entry that changed.
  for (auto* field : {&_question, &_audio}) field->signal_changed().connect([this, field] { _check(*field); });
  // The problem labels stay hidden, as seedField took them out of show_all.
  show_all();
}

void PracticeSeedDialog::_check(Gtk::Entry& field) {
  // Filtered before it is judged, so the error below is about the text that stays in the field.
  applyFieldFilter(field, "[0-9]", std::nullopt);
  Gtk::Label& problem = &field == &_question ? _questionProblem : _audioProblem;
  // Said where it was typed; nothing is stored while a seed cannot be.
  const auto error = settings::seedError(field.get_text().raw());
  problem.set_text(error.value_or(""));
  problem.set_visible(error.has_value());
  if (error) {
    field.get_style_context()->add_class("error");
  } else {
    field.get_style_context()->remove_class("error");
  }
  // Depends on both fields: correcting the question seed does not bring Save back while the audio
  // seed is still refused.
  set_response_sensitive(Gtk::RESPONSE_OK, !_hasProblem());
}

bool PracticeSeedDialog::_hasProblem() const {
  return settings::seedError(_question.get_text().raw()) || settings::seedError(_audio.get_text().raw());
}

void PracticeSeedDialog::on_response(int response) {
  // Leaves the dialog open and copies what is typed, saved or not. An empty field leaves the
  // clipboard as it was. GTK's own response ids are negative, so this one cannot clash with them.
  if (response == copyQuestionSeed) {
    const std::string text(trim(_question.get_text().raw()));
    if (!text.empty()) _clipboard.setText(text);
    return;
  }
  // Asked again here because _check runs only after an edit: a loaded seed nobody touched has not
  // been judged yet. The dialog then stays open.
  if (response == Gtk::RESPONSE_OK && _hasProblem()) return;
  if (response == Gtk::RESPONSE_OK) {
    settings::PracticeSeedForm{.questionText = _question.get_text(),
                               .audioText = _audio.get_text(),
                               .lockQuestion = _lockQuestion.get_active(),
                               .lockAudio = _lockAudio.get_active()}
        .save(_settings);
  }
  // Reached by Cancel and by closing the window as well, with nothing stored.
  hide();
}

}  // namespace voxtrel::ui
