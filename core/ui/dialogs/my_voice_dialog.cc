// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/my_voice_dialog.h"

#include <algorithm>

#include "contest_run/operator/key_bindings.h"
#include "async/worker_pool.h"
#include "logging/log.h"
#include "training/review_texts.h"

namespace voxtrel::ui {
namespace {

// Records, plays and clears the operator's own voice clips, one row per message and per spelling
// character. The constructor builds the rows with their buttons off, and _readRecordings reads the
// stored clips on a worker before _showState turns them on. A row's record toggle is the switch
// for recording: clicks, function keys and other methods change it, and its toggled handler calls
// _startRecording or _stopRecording. _recording names the row being captured, so the single
// capture device serves one row at a time. _stopRecording prepares and stores the clip, then
// _showState reads the result back from the store.
constexpr std::uint32_t kHoldMs = 400;
constexpr const char* kCategory = "voice";

std::string seconds(const audio::PcmBuffer& pcm) { return training::oneDecimal(audio::durationSeconds(pcm)) + " s"; }

}  // namespace

MyVoiceDialog::MyVoiceDialog(Gtk::Window& parent, audio::OperatorRecordings& recordings, audio::AudioPlayer& player,
                             const settings::AppSettings& settings, NotificationHost& notifications)
    : Gtk::Dialog("My voice", parent, true),
      _recordings(recordings),
      _player(player),
      _settings(settings),
      _notifications(notifications) {
  get_accessible()->set_name("My voice");
  set_default_size(520, 560);
  auto* intro = Gtk::manage(new Gtk::Label(
      "Record your own messages and spelling words. Hold Record (or the message's function key) while you "
      "speak, or press Record once to start and once to stop. What you have not recorded is spoken in the "
      "generated voice."));
  intro->set_line_wrap(true);
  intro->set_xalign(0);
  intro->set_margin_start(8);
  intro->set_margin_end(8);
  intro->set_margin_top(8);
  get_content_area()->pack_start(*intro, Gtk::PACK_SHRINK);
  auto* levelLabel = Gtk::manage(new Gtk::Label("Level"));
  levelLabel->set_xalign(0);
  auto* levelLine = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  levelLine->set_margin_start(8);
  levelLine->set_margin_end(8);
  levelLine->pack_start(*levelLabel, Gtk::PACK_SHRINK);
  _level.set_min_value(0.0);
  _level.set_max_value(1.0);
  _level.get_accessible()->set_name("Level");
  levelLine->pack_start(_level, Gtk::PACK_EXPAND_WIDGET);
  get_content_area()->pack_start(*levelLine, Gtk::PACK_SHRINK);

  auto* grid = Gtk::manage(new Gtk::Grid());
  grid->set_row_spacing(4);
  grid->set_column_spacing(8);
  grid->set_margin_start(8);
  grid->set_margin_end(8);
  // Runs on through both loops, so the spelling rows follow the messages in the same grid.
  int line = 0;
  for (const auto& message : audio::kOperatorMessages)
    _addRow(std::string(message.id), std::string(message.label), *grid, line++);
  for (const char character : audio::kSpellingCharacters)
    _addRow(audio::OperatorRecordings::spellingId(character), std::string("Spelling ") + character, *grid, line++);
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*grid);
  get_content_area()->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  add_button("Close", Gtk::RESPONSE_CLOSE);
  // Closing in the middle of a recording ends it as Stop would: what was captured so far is
  // prepared and stored if it passes the checks. Destroying the dialog, in contrast, drops it.
  signal_response().connect([this](int) {
    if (_recording != nullptr) _stopRecording(*_recording);
    hide();
  });
  show_all();
  // Started last, since the read ends by updating the rows made above.
  _readRecordings().detach();
}

async::Task<void> MyVoiceDialog::_readRecordings() {
  const auto life = _life.watch();
  // Captures the store and not the dialog: the worker may still be reading when the dialog is
  // gone, so the store has to outlive the read.
  auto readAll = [&recordings = _recordings] { return recordings.readAll(); };
  const auto refused = co_await async::onWorker(std::move(readAll));
  // The dialog may have been destroyed during the wait. Nothing of it may be touched before this
  // check.
  if (life.ended()) co_return;
  // Set before the rows are shown again, because _showState keeps them waiting while it is false.
  _read = true;
  for (auto& row : _rows) _showState(*row);
  if (!refused.empty()) {
    // Names the first refused recording and counts the rest: three refused give the first and
    // "(and 2 more)", one gives no count.
    _notifications.showSnackBar("Not used, the generated voice speaks instead: " + refused.front() +
                                (refused.size() > 1 ? " (and " + std::to_string(refused.size() - 1) + " more)" : ""));
  }
}

MyVoiceDialog::~MyVoiceDialog() {
  // Ended first, so that a read still under way returns without touching the dialog. The meter's
  // timer holds a plain pointer to this dialog and has to be disconnected too, or it would fire
  // into freed memory.
  _life.end();
  _meter.disconnect();
  _capture.stop();
}

void MyVoiceDialog::_addRow(std::string id, std::string label, Gtk::Grid& grid, int line) {
  auto row = std::make_unique<Row>();
  row->id = std::move(id);
  row->label = std::move(label);
  auto* name = Gtk::manage(new Gtk::Label(row->label));
  name->set_xalign(0);
  name->set_hexpand(true);
  row->record.set_label("Record");
  row->play.set_label("Play");
  row->clear.set_label("Clear");
  // Each control says which message it is for.
  row->record.get_accessible()->set_name("Record " + row->label);
  row->play.get_accessible()->set_name("Play " + row->label);
  row->clear.get_accessible()->set_name("Clear " + row->label);
  row->state.set_xalign(0);
  row->state.get_style_context()->add_class("helper-text");
  grid.attach(*name, 0, line);
  grid.attach(row->state, 1, line);
  grid.attach(row->record, 2, line);
  grid.attach(row->play, 3, line);
  grid.attach(row->clear, 4, line);
  // The handlers below keep this reference. It stays good when the pointer moves into _rows and
  // when that vector grows, because the Row itself stays where it was allocated.
  Row& kept = *row;
  row->record.signal_button_press_event().connect(
      [this, &kept](GdkEventButton* press) {
        if (press->button == 1 && !kept.record.get_active()) _pressedAt = press->time;
        return false;
      },
      false);
  row->record.signal_button_release_event().connect(
      [this, &kept](GdkEventButton* release) {
        // Held down while he spoke: letting go ends the recording.
        if (_pressedAt && release->time - *_pressedAt >= kHoldMs && kept.record.get_active()) {
          _pressedAt.reset();
          kept.record.set_active(false);
          return true;
        }
        _pressedAt.reset();
        return false;
      },
      false);
  // The second branch acts only for the row being recorded. _startRecording switches the toggle
  // off itself when the microphone does not open, and that must not stop or store anything.
  row->record.signal_toggled().connect([this, &kept] {
    if (kept.record.get_active()) {
      _startRecording(kept);
    } else if (_recording == &kept) {
      _stopRecording(kept);
    }
  });
  row->play.signal_clicked().connect([this, &kept] { _play(kept); });
  row->clear.signal_clicked().connect([this, &kept] {
    _recordings.clear(kept.id);
    _showState(kept);
  });
  _showState(*row);
  _rows.push_back(std::move(row));
}

// Sets a row's text and buttons from the store. Before the first read is done it leaves the store
// alone, as the worker may be filling it, and turns all three buttons off.
void MyVoiceDialog::_showState(Row& row) {
  row.record.set_sensitive(_read);
  if (!_read) {
    row.state.set_text("Reading…");
    row.play.set_sensitive(false);
    row.clear.set_sensitive(false);
    return;
  }
  // A recording comes before a refusal, and a refusal before the plain "Generated voice". Play and
  // Clear are on only with a recording.
  const auto recorded = _recordings.recording(row.id);
  const auto refusal = _recordings.refusal(row.id);
  row.state.set_text(recorded ? "Recorded, " + seconds(*recorded)
                              : (refusal ? "Generated voice (file not used: " + *refusal + ")" : "Generated voice"));
  row.play.set_sensitive(recorded.has_value());
  row.clear.set_sensitive(recorded.has_value());
}

void MyVoiceDialog::_startRecording(Row& row) {
  // Switching the other row's toggle off runs its handler at once, which stores that clip, clears
  // _recording and stops the capture. This has to be done before the capture is started again
  // below.
  if (_recording != nullptr && _recording != &row) _recording->record.set_active(false);
  std::string reason;
  if (!_capture.start(reason)) {
    logging::log().warn("no capture device, nothing recorded", kCategory, {.fields = {{"reason", reason}}});
    _notifications.showSnackBar("No microphone to record from (" + reason + "). Nothing was changed.");
    // Runs the toggled handler again, inside this call. _recording is null by now, so it does
    // nothing more than leave the button off.
    row.record.set_active(false);
    return;
  }
  _recording = &row;
  row.record.set_label("Stop");
  // Reads the level every 50 ms, 20 times a second, until _stopRecording or the destructor
  // disconnects it. The level is capped at 1.0, the bar's maximum.
  _meter = Glib::signal_timeout().connect(
      [this] {
        _level.set_value(std::min(1.0, _capture.level()));
        return true;
      },
      50);
}

// Ends the capture and decides whether the clip replaces the stored one. Both early returns come
// before the store is touched, so the old recording and the row's text still agree.
void MyVoiceDialog::_stopRecording(Row& row) {
  _meter.disconnect();
  _level.set_value(0.0);
  _recording = nullptr;
  row.record.set_label("Record");
  const audio::PcmBuffer captured = _capture.stop();
  const audio::PcmBuffer prepared = audio::preparedRecording(captured);
  if (prepared.empty()) {
    _notifications.showSnackBar("Nothing was heard: " + row.label + " is as it was.");
    return;
  }
  // The limit is for the prepared clip, not for the raw capture.
  if (audio::durationSeconds(prepared) > audio::kMaxRecordingSeconds) {
    _notifications.showSnackBar("Longer than " + std::to_string(static_cast<int>(audio::kMaxRecordingSeconds)) +
                                " s, too long for a message: " + row.label + " is as it was.");
    return;
  }
  // A failed store is reported here and goes no further than this handler. _showState then runs in
  // either case and shows what the store holds.
  try {
    _recordings.store(row.id, prepared);
    logging::log().info("own recording stored", kCategory,
                        {{"id", row.id}, {"samples", static_cast<std::int64_t>(audio::sampleCount(prepared))}});
  } catch (const std::exception& error) {
    logging::log().error("own recording not stored", kCategory, {.error = error, .fields = {{"id", row.id}}});
    _notifications.showSnackBar("The recording could not be saved: " + std::string(error.what()));
  }
  _showState(row);
}

// Turns a key into its name, finds the command bound to it and then the row with that command's
// id. The key values of F1 to F12 are consecutive, so F3 gives 2 + 1 and the name "F3". Bindings
// are loaded at each call, so the stored ones count. A key bound to a command without a row gives
// null and is handled as an ordinary key.
MyVoiceDialog::Row* MyVoiceDialog::_rowOfKey(guint keyval) {
  if (keyval < GDK_KEY_F1 || keyval > GDK_KEY_F12) return nullptr;
  const std::string key = "F" + std::to_string(keyval - GDK_KEY_F1 + 1);
  const contest_run::KeyBindings bindings = contest_run::loadKeyBindings(_settings);
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    if (bindings[i] != key) continue;
    for (auto& row : _rows) {
      if (row->id == contest_run::kOperationActions[i].id) return row.get();
    }
  }
  return nullptr;
}

bool MyVoiceDialog::on_key_press_event(GdkEventKey* event) {
  // Held down, the key repeats: only its first press starts the recording.
  if (Row* row = _rowOfKey(event->keyval); row != nullptr) {
    // set_active works on an insensitive button too, so _read is checked here. A second function
    // key does not cut off a recording under way, yet its press is still consumed.
    if (_read && !row->record.get_active() && _recording == nullptr) row->record.set_active(true);
    return true;
  }
  return Gtk::Dialog::on_key_press_event(event);
}

// Letting go ends the row's recording however it was started, so tapping the function key also
// stops one begun with the button.
bool MyVoiceDialog::on_key_release_event(GdkEventKey* event) {
  if (Row* row = _rowOfKey(event->keyval); row != nullptr) {
    if (row->record.get_active()) row->record.set_active(false);
    return true;
  }
  return Gtk::Dialog::on_key_release_event(event);
}

void MyVoiceDialog::_play(const Row& row) {
  auto recorded = _recordings.recording(row.id);
  if (!recorded) return;
  // The clip and the player are parameters and not captures: parameters live in the coroutine's
  // own frame, while captures would go with this temporary lambda at the first wait. The player
  // has to outlive the task.
  [](audio::AudioPlayer& player, audio::PcmBuffer pcm) -> async::Task<void> {
    co_await player.startPlay();
    player.addAudioData(std::move(pcm), {.isMyAudio = true, .isResetCurrentStream = true});
  }(_player, std::move(*recorded))
                                                              .detach();
}

}  // namespace voxtrel::ui
