// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/options_card.h"

#include <cmath>

#include "audio/phonic_type.h"
#include "settings/duration_input.h"
#include "settings/setting_keys.h"
#include "training/training_difficulty.h"
#include "training/training_mode.h"
#include "ui/widgets/field_filter.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/switch_row.h"
#include "ui/widgets/wheel_guard.h"

namespace voxtrel::ui {
namespace {

using namespace std::chrono_literals;
namespace keys = settings::keys;

// Binds the run's options to the settings in both directions. A control's handler writes its
// setting; the watch on the settings calls _showStored with the changed key, which sets the
// matching control while _showing keeps the handlers from writing back. The duration stands
// outside this loop: its text is filled from the settings at construction, when left empty and
// when a number is too high. The buttons just call the dialogs they were given, and setLocked
// greys the controls as a group.
constexpr const char* kPhonicLabels[] = {"Standard", "Location", "Mixed"};

// A text button of the card's button column.
void textButton(Gtk::Button& button, const char* icon, const std::string& text) {
  labelWithIcon(button, icon, text);
  button.set_halign(Gtk::ALIGN_START);
  button.set_relief(Gtk::RELIEF_NONE);
}

// Rounds to the nearest, since a product can land just under the whole number: 0.29 * 100 is
// 28.999... in a double, which a plain cast would turn into 28.
int percent(double volume) { return static_cast<int>(std::lround(volume * 100)); }

}  // namespace

// The order matters: the lists get their entries, then the stored values are shown, and only then
// are the handlers that write settings connected. The watch comes last, when there is a complete
// card to update.
OptionsCard::OptionsCard(settings::AppSettings& settings, NotificationHost& notifications, OptionsDialogs dialogs)
    : SettingCard("Options"),
      _settings(settings),
      _notifications(notifications),
      _volumeRange(Gtk::Adjustment::create(1.0, settings::AppSettings::kMinAudioVolume,
                                           settings::AppSettings::kMaxAudioVolume, 0.1, 0.1, 0.0)),
      _volume(_volumeRange, Gtk::ORIENTATION_HORIZONTAL) {
  // The ids are what _showStored selects by and what the handlers hand to the settings; the labels
  // are only for reading.
  for (const auto& mode : training::kTrainingModes) _mode.append(std::string(mode.id), std::string(mode.label));
  for (const auto& level : training::kTrainingDifficulties) {
    _difficulty.append(std::string(level.id), std::string(level.label));
  }
  // A label's position is its id: "Mixed" is "2", which the handler turns back into a phonic type
  // by index. Moving a label would therefore give it another type's meaning.
  for (std::size_t i = 0; i < std::size(kPhonicLabels); ++i) _phonic.append(std::to_string(i), kPhonicLabels[i]);

  auto* firstRow = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  firstRow->set_homogeneous(true);
  firstRow->pack_start(captioned("Training mode", _mode));
  firstRow->pack_start(captioned("Duration (min)", _duration));
  // Said in full; the caption is short to fit half the card.
  _duration.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  // A homogeneous row gives both halves the width of the wider one, so a wide entry here would
  // widen the whole row.
  _duration.set_width_chars(4);
  content().pack_start(*firstRow, Gtk::PACK_SHRINK);
  content().pack_start(captioned("Difficulty", _difficulty), Gtk::PACK_SHRINK);
  content().pack_start(captioned("Phonetics", _phonic), Gtk::PACK_SHRINK);

  // One decimal also rounds what a drag yields: 0.73 becomes 0.7, shown as 70%.
  _volume.set_digits(1);
  _volume.set_draw_value(false);
  _volume.set_value_pos(Gtk::POS_TOP);
  _volume.signal_format_value().connect(
      [](double value) { return Glib::ustring("Incoming audio " + std::to_string(percent(value)) + "%"); });
  // The value is shown only while the slider is dragged.
  _volume.signal_button_press_event().connect(
      [this](GdkEventButton*) {
        _volume.set_draw_value(true);
        // False lets the press go on to the slider, which would not start to drag otherwise. The
        // false after the handler puts it ahead of the slider's own, which may end the event; the
        // release below works the same way.
        return false;
      },
      false);
  _volume.signal_button_release_event().connect(
      [this](GdkEventButton*) {
        _volume.set_draw_value(false);
        return false;
      },
      false);
  content().pack_start(captioned("Volume", _volume), Gtk::PACK_SHRINK);
  content().pack_start(switchRow("On-air sound", "Receiver filter, varied voices, real pile-ups, QRM", _onAir),
                       Gtk::PACK_SHRINK);
  content().pack_start(
      switchRow("Voices of the world", "Callers speak with their region's accents, men and women", _worldVoices),
      Gtk::PACK_SHRINK);
  content().pack_start(
      switchRow("Lifelike callers", "Callers stay, give up, tail-end, ask and correct; each with his own signal",
                _lifelike),
      Gtk::PACK_SHRINK);
  content().pack_start(
      switchRow("The whole band", "Runners up and down the band, each with his pile-up: tune, listen and pounce",
                _wholeBand),
      Gtk::PACK_SHRINK);
  content().pack_start(switchRow("Assisted: check window and pre-fill",
                                 "Calls from the check list as you type, exchanges from the call history", _assisted),
                       Gtk::PACK_SHRINK);
  for (Gtk::Widget* control : std::initializer_list<Gtk::Widget*>{&_mode, &_difficulty, &_phonic, &_volume}) {
    wheelChangesOnlyWhenFocused(*control);
  }

  textButton(_keys, "input-keyboard-symbolic", "Customize function keys");
  textButton(_seed, "media-playlist-shuffle-symbolic", "Practice seed");
  textButton(_history, "document-open-recent-symbolic", "Review past sessions");
  textButton(_challenge, "starred-symbolic", "Challenge");
  _challenge.get_accessible()->set_description("The next run is this week's challenge, the same for everyone");
  textButton(_results, "view-list-symbolic", "Results");
  _results.get_accessible()->set_description("Verify and rank run files");
  textButton(_myVoice, "audio-input-microphone-symbolic", "My voice");
  textButton(_checkList, "document-open-symbolic", "Check list (MASTER.SCP)");
  textButton(_callHistory, "document-open-symbolic", "Call history for this contest");
  auto* buttons = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  buttons->pack_start(_keys, Gtk::PACK_SHRINK);
  buttons->pack_start(_seed, Gtk::PACK_SHRINK);
  buttons->pack_start(_history, Gtk::PACK_SHRINK);
  buttons->pack_start(_challenge, Gtk::PACK_SHRINK);
  buttons->pack_start(_results, Gtk::PACK_SHRINK);
  buttons->pack_start(_myVoice, Gtk::PACK_SHRINK);
  buttons->pack_start(_checkList, Gtk::PACK_SHRINK);
  buttons->pack_start(_callHistory, Gtk::PACK_SHRINK);
  content().pack_start(*buttons, Gtk::PACK_SHRINK);
  // The dialogs came by value, so their callbacks can be moved into the buttons' signals; after
  // these lines they must not be used again.
  _keys.signal_clicked().connect(std::move(dialogs.keyBindings));
  _seed.signal_clicked().connect(std::move(dialogs.practiceSeed));
  _history.signal_clicked().connect(std::move(dialogs.sessionHistory));
  _challenge.signal_clicked().connect(std::move(dialogs.challenge));
  _results.signal_clicked().connect(std::move(dialogs.results));
  _myVoice.signal_clicked().connect(std::move(dialogs.myVoice));
  _checkList.signal_clicked().connect(std::move(dialogs.checkList));
  _callHistory.signal_clicked().connect(std::move(dialogs.callHistory));

  // An empty key shows all the settings that _showStored knows.
  _showStored({});
  // Filled before its handler is connected, so that opening the card raises no toast and stores
  // nothing.
  _duration.set_text(std::to_string(_settings.contestDuration()));

  _mode.signal_changed().connect([this] {
    if (!_showing && !_mode.get_active_id().empty()) _settings.setContestModeId(_mode.get_active_id());
  });
  _difficulty.signal_changed().connect([this] {
    if (_showing || _difficulty.get_active_id().empty()) return;
    _settings.setDifficulty(training::trainingDifficultyFromId(_difficulty.get_active_id().raw()));
  });
  _phonic.signal_changed().connect([this] {
    // No selection gives an empty id, on which std::stoi below would throw.
    if (_showing || _phonic.get_active_id().empty()) return;
    _settings.setPhonicType(audio::phonicTypeFromIndex(std::stoi(_phonic.get_active_id())));
  });
  _volume.signal_value_changed().connect([this] {
    // Runs even while _showing is up, so the spoken volume follows a stored change as well as a
    // drag.
    _showVolume();
    if (!_showing) _settings.setAudioVolume(_volume.get_value());
  });
  _onAir.property_active().signal_changed().connect([this] {
    if (!_showing) _settings.setOnAirSound(_onAir.get_active());
  });
  _worldVoices.property_active().signal_changed().connect([this] {
    if (!_showing) _settings.setWorldVoices(_worldVoices.get_active());
  });
  _lifelike.property_active().signal_changed().connect([this] {
    if (!_showing) _settings.setLifelikeCallers(_lifelike.get_active());
  });
  _wholeBand.property_active().signal_changed().connect([this] {
    if (!_showing) _settings.setWholeBand(_wholeBand.get_active());
  });
  _assisted.property_active().signal_changed().connect([this] {
    if (!_showing) _settings.setAssisted(_assisted.get_active());
  });
  _duration.signal_changed().connect([this] { _onDurationChanged(); });
  _duration.signal_focus_out_event().connect(
      [this](GdkEventFocus*) {
        // A field left empty gets the stored minutes back, so that it shows what a run will use.
        // While it still has the keyboard it may stay empty, or the operator couldn't clear it to
        // type another number.
        if (_duration.get_text().empty()) _duration.set_text(std::to_string(_settings.contestDuration()));
        return false;
      },
      false);
  _stored = _settings.watchChanges([this](std::string_view key) { _showStored(key); });
}

// Sets the controls that belong to the key, or all of them when it is empty. Other keys change no
// control, and the duration is left alone here, so a change of settings can't rewrite a number
// being typed.
void OptionsCard::_showStored(std::string_view key) {
  const bool all = key.empty();
  // Setting a control emits its signal at once, and the handlers look at this flag. It has to come
  // down again on every way out, or the card would stop storing what the operator chooses.
  _showing = true;
  if (all || key == keys::kContestMode) _mode.set_active_id(std::string(training::id(_settings.contestMode())));
  if (all || key == keys::kDifficulty) {
    _difficulty.set_active_id(std::string(training::id(_settings.difficulty())));
  }
  if (all || key == keys::kPhonicType) _phonic.set_active_id(std::to_string(audio::index(_settings.phonicType())));
  if (all || key == keys::kAudioVolume) {
    _volume.set_value(_settings.audioVolume());
    // Called directly too, because set_value emits nothing when the value is the same, and at
    // construction no handler is connected yet.
    _showVolume();
  }
  if (all || key == keys::kOnAirSound) _onAir.set_active(_settings.onAirSound());
  if (all || key == keys::kWorldVoices) _worldVoices.set_active(_settings.worldVoices());
  if (all || key == keys::kLifelikeCallers) _lifelike.set_active(_settings.lifelikeCallers());
  if (all || key == keys::kWholeBand) _wholeBand.set_active(_settings.wholeBand());
  if (all || key == keys::kAssisted) _assisted.set_active(_settings.assisted());
  // Two keys lead here because one summary stands for both seeds. With a summary of "12" the
  // button reads "Practice seed: 12"; with none, just "Practice seed".
  if (all || key == keys::kQuestionSeed || key == keys::kAudioSeed) {
    const std::string summary = _settings.practiceSeedSummary();
    const std::string text = summary.empty() ? "Practice seed" : "Practice seed: " + summary;
    _seed.set_label(text);
    // set_label builds the button's label anew, so the wrapping has to be applied again after it.
    wrapButtonText(_seed);
    _seed.get_accessible()->set_name(text);
  }
  _showing = false;
  // A combo's description repeats its chosen text, so it is renewed after the selections above are
  // made.
  for (auto* combo : {&_mode, &_difficulty, &_phonic})
    combo->get_accessible()->set_description(combo->get_active_text());
}

// Runs on each change of the text, not when the field is left: typing 45 passes through with 4 and
// then with 45, and both are stored as they parse.
void OptionsCard::_onDurationChanged() {
  applyFieldFilter(_duration, "[0-9]", std::nullopt);
  const settings::DurationInput input = settings::parseDurationInput(_duration.get_text().raw());
  if (input.aboveLimit) {
    _notifications.showToast(ToastKind::warning, "Max duration is 120 minutes", std::nullopt, 2s);
  }
  _settings.setContestDuration(input.minutes);
  // The number just stored replaces the one typed. This changes the text, so the method runs again
  // on the new number. The cursor goes to the end, where typing goes on.
  if (input.aboveLimit) {
    _duration.set_text(std::to_string(input.minutes));
    _duration.set_position(-1);
  }
}

void OptionsCard::_showVolume() {
  _volume.get_accessible()->set_description(std::to_string(percent(_volume.get_value())) + " percent");
}

// Past sessions are left out of the list, so _history can be opened while the rest is locked.
// Greying stops input only: _showStored still updates a locked control when its setting changes.
void OptionsCard::setLocked(bool locked) {
  for (Gtk::Widget* control : std::initializer_list<Gtk::Widget*>{
           &_mode, &_duration, &_difficulty, &_phonic, &_volume, &_onAir, &_worldVoices, &_lifelike, &_wholeBand,
           &_assisted, &_keys, &_seed, &_challenge, &_results, &_myVoice, &_checkList, &_callHistory}) {
    control->set_sensitive(!locked);
  }
}

}  // namespace voxtrel::ui
