// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/review/training_review_overlay.h"

#include "contest_run/world/caller_region.h"
#include "logging/log.h"
#include "settings/drill_scheduling.h"
#include "settings/replay_scheduling.h"
#include "training/review_texts.h"
#include "ui/adapters/gtk_keyboard_hook.h"
#include "ui/widgets/reading_order_grid.h"

namespace voxtrel::ui {
namespace {

// Keys typed this soon after the review appeared were still meant for the run.
constexpr unsigned kGracePeriodMs = 1500;
// How often the end of the first moments looks again while keys still come, and how recent the last key
// must be for that.
constexpr unsigned kCatchUpMs = 50;
// Counted in microseconds to match g_get_monotonic_time(): 150 ms, or three looks of kCatchUpMs.
constexpr std::int64_t kKeysStillComingUs = 150'000;
constexpr int kStatsPerLine = 3;

// The label is managed, so the container it is packed into owns it. The reference holds only as
// long as that container does, which for the review's texts means until the next _show() replaces
// the body.
Gtk::Label& text(const std::string& content, const char* styleClass) {
  auto* label = Gtk::manage(new Gtk::Label(content));
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->get_style_context()->add_class(styleClass);
  return *label;
}

Gtk::Widget& statItem(const training::ReviewStat& stat) {
  auto* item = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  item->set_size_request(125, -1);
  item->pack_start(text(stat.caption, "stat-caption"), Gtk::PACK_SHRINK);
  item->pack_start(text(stat.value, "stat-value"), Gtk::PACK_SHRINK);
  return *item;
}

}  // namespace

// Sets up what outlasts a single review: the card, the buttons with their handlers, and the
// subscriptions. The card's contents are built anew by _show() for each review, and the overlay
// stays hidden until then.
TrainingReviewOverlay::TrainingReviewOverlay(contest_run::ContestManager& manager, settings::AppSettings& settings,
                                             const dxcc::DxccManager& dxcc, db::AppDatabase& database,
                                             platform::SaveFileDialog& saveDialog, NotificationHost& notifications,
                                             platform::KeyboardHook& keyboard, Gtk::Widget& covered,
                                             std::function<void()> focusHome, platform::OwnFolders ownFolders,
                                             std::filesystem::path keyFolder)
    : _manager(manager),
      _settings(settings),
      _dxcc(dxcc),
      _database(database),
      _saveDialog(saveDialog),
      _ownFolders(std::move(ownFolders)),
      _keyFolder(std::move(keyFolder)),
      _notifications(notifications),
      _keyboard(keyboard),
      _layer(_card, covered, std::move(focusHome)) {
  get_style_context()->add_class("scrim");
  // Every click on the dimmed page ends here.
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::SCROLL_MASK);
  signal_button_press_event().connect([](GdkEventButton*) { return true; });
  signal_scroll_event().connect([](GdkEventScroll*) { return true; });

  _card.get_style_context()->add_class("review-card");
  _card.set_size_request(510, -1);
  _card.set_halign(Gtk::ALIGN_CENTER);
  _card.set_valign(Gtk::ALIGN_CENTER);
  // Announced as soon as it is shown.
  _card.get_accessible()->set_role(Atk::ROLE_ALERT);
  _card.get_accessible()->set_name("Training review");

  _replayButton.set_image_from_icon_name("media-playlist-repeat-symbolic", Gtk::ICON_SIZE_BUTTON);
  _replayButton.set_always_show_image(true);
  _replayButton.set_label("Replay this session");
  _replayButton.set_relief(Gtk::RELIEF_NONE);
  _closeButton.set_label("Close");
  _closeButton.get_style_context()->add_class("suggested-action");
  _practiceButton.set_label("Practice these");
  _practiceButton.set_relief(Gtk::RELIEF_NONE);
  // _show() calls show_all() on the card after it has set this button's visibility. Without the
  // flag that call would reveal the button even when there is nothing to practise.
  _practiceButton.set_no_show_all(true);
  _practiceButton.signal_clicked().connect([this] { _practice(); });
  _cabrilloButton.set_label("Export Cabrillo");
  _adifButton.set_label("Export ADIF");
  _runFileButton.set_label("Export run");
  _runFileButton.get_accessible()->set_description("A file anyone can verify the run and its score from");
  for (auto* button : {&_cabrilloButton, &_adifButton, &_runFileButton}) button->set_relief(Gtk::RELIEF_NONE);
  _runFileButton.signal_clicked().connect([this] { _exportRunFile().detach(); });
  _cabrilloButton.signal_clicked().connect([this] { _export(app::LogFileFormat::cabrillo).detach(); });
  _adifButton.signal_clicked().connect([this] { _export(app::LogFileFormat::adif).detach(); });
  _replayButton.signal_clicked().connect([this] { _replay(); });
  _closeButton.signal_clicked().connect([this] { _close(); });
  for (auto* button : _buttons()) {
    // The false connects the handler ahead of the button's own, so _onControlKey() can swallow
    // Enter or Space before it becomes a click.
    button->signal_key_press_event().connect(sigc::mem_fun(*this, &TrainingReviewOverlay::_onControlKey), false);
  }
  add(_card);
  // A show_all() on the page must not bring up a review that does not exist yet.
  set_no_show_all(true);
  // The rows are kept as they come, since the review arrives on another stream and carries no
  // QSOs. Those published last before it are the ones it is shown with.
  _rowUpdates = manager.rowsStream().listen([this](const std::vector<db::QsoTableData>& rows) { _rows = rows; });
  _reviews = manager.reviewStream().listen([this](const training::TrainingRunReview& review) {
    // Only the reviewed run's rows: a review from elsewhere has none here.
    std::vector<db::QsoTableData> rows;
    for (const auto& row : _rows) {
      if (row.runId == review.metadata.runId) rows.push_back(row);
    }
    _show(review, rows);
  });
}

// Shows a review whose QSOs must first be read from the database. The overlay may be gone when the
// read ends, so the watch is taken before the wait and tested before a member is used. The review
// is passed by value and lives in the coroutine's frame meanwhile. If the read fails, the rows
// stay empty and the card leaves out its part on mistakes.
async::Task<void> TrainingReviewOverlay::showStored(training::TrainingRunReview review) {
  const async::LifeToken::Watch life = _life.watch();
  std::vector<db::QsoTableData> rows;
  try {
    rows = co_await _database.qsosOfRun(review.metadata.runId);
  } catch (const std::exception& error) {
    // The review stands without its QSOs.
    if (!life.ended()) logging::log().warn("stored run's QSOs unreadable", "review", {.error = error});
  }
  if (life.ended()) co_return;
  _show(review, rows);
}

// Fills the line that _show() left empty and hidden, once the database has told which QSOs of the
// run are unsaved. The card is usable meanwhile, and a failed read leaves the line hidden.
async::Task<void> TrainingReviewOverlay::_nameUnsaved(std::string runId) {
  const async::LifeToken::Watch life = _life.watch();
  std::vector<db::QsoTableData> unsaved;
  try {
    unsaved = co_await _database.unsavedQsosOfRun(runId);
  } catch (const std::exception& error) {
    if (!life.ended()) logging::log().warn("unsaved QSOs unreadable", "review", {.error = error});
  }
  // During the wait the review may have been closed or replaced by another; comparing run ids
  // keeps one run's calls off another's card. The life test comes first, because the tests after
  // it read members of an overlay that may be gone.
  if (life.ended() || unsaved.empty() || !_review || _review->metadata.runId != runId || _unsavedLine == nullptr)
    co_return;
  std::string calls;
  // The comma goes in front of a call once there is text before it, so three rows give "A, B, C".
  for (const auto& row : unsaved) calls += (calls.empty() ? "" : ", ") + row.callsign;
  const std::string line =
      "Not saved to the log yet: " + calls + ". They are kept beside it and written to it as soon as it can be saved.";
  _unsavedLine->set_text(line);
  _unsavedLine->get_accessible()->set_name(line);
  _unsavedLine->show();
}

// Rebuilds the card for a review and starts the time in which keys are ignored. The order matters:
// _review is set before _showMistakes() reads its metadata, _showMistakes() settles _drill before
// the practice button is shown or hidden, and the buttons are disabled before the layer opens.
void TrainingReviewOverlay::_show(const training::TrainingRunReview& review,
                                  const std::vector<db::QsoTableData>& rows) {
  _review = review;
  // _showMistakes() returns at once when there are no rows, so the last review's QSOs and drill
  // are dropped here; otherwise they would still answer to this card's buttons.
  _checked.clear();
  _drill.reset();
  if (_body) _card.remove(*_body);
  _body = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  // The heading is what screen readers name the card.
  _body->pack_start(text("Training review", "title-large"), Gtk::PACK_SHRINK);
  if (const auto line = training::endReasonLine(review.endReason)) {
    _body->pack_start(text(*line, "body-medium"), Gtk::PACK_SHRINK);
  }
  auto& headline = text(training::reviewHeadline(review), "body-medium");
  headline.set_margin_top(8);
  _body->pack_start(headline, Gtk::PACK_SHRINK);
  // The line is packed now to hold its place under the headline, and filled later by
  // _nameUnsaved(). The flag keeps the card's show_all() from revealing it empty. The pointer
  // leads into the current body, so each review sets it anew.
  _unsavedLine = &text("", "body-medium");
  _unsavedLine->set_no_show_all(true);
  _body->pack_start(*_unsavedLine, Gtk::PACK_SHRINK);
  if (_database.health().state != db::DatabaseHealth::State::saving) _nameUnsaved(review.metadata.runId).detach();
  // A plain grid: the figures are read, never focused, so Tab goes from control to control.
  auto* stats = Gtk::manage(new Gtk::Grid());
  stats->set_column_spacing(24);
  stats->set_row_spacing(12);
  stats->set_column_homogeneous(true);
  stats->set_margin_top(16);
  std::vector<GridCell> cells;
  for (const auto& stat : training::reviewStats(review)) {
    const auto place = static_cast<int>(cells.size());
    cells.push_back({&statItem(stat), place % kStatsPerLine, place / kStatsPerLine});
  }
  attachInReadingOrder(*stats, cells);
  _body->pack_start(*stats, Gtk::PACK_SHRINK);
  for (const auto& line :
       {training::callerBehavioursLine(review), training::waitedLine(review), training::assistedLine(review),
        training::bandRunLine(review), training::bandMapAtEndLine(review)}) {
    if (!line) continue;
    auto& told = text(*line, "body-small");
    told.set_margin_top(8);
    _body->pack_start(told, Gtk::PACK_SHRINK);
  }
  auto& seed = text("Practice seed: " + std::to_string(review.metadata.questionSeed), "body-small");
  seed.set_margin_top(14);
  _body->pack_start(seed, Gtk::PACK_SHRINK);
  _showMistakes(*_body, rows);
  // The files a run gives on one line, what to do next on the line below.
  auto* exports = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  auto* actions = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  for (auto* line : {exports, actions}) {
    line->set_halign(Gtk::ALIGN_END);
    line->set_margin_top(8);
  }
  for (auto* button : _buttons()) {
    // The buttons are members and move from one review's body to the next. GTK does not pack a
    // widget that still has a parent, so a button is first taken out of its old line.
    if (button->get_parent() != nullptr) button->get_parent()->remove(*button);
    const bool isExport = button == &_cabrilloButton || button == &_adifButton || button == &_runFileButton;
    (isExport ? exports : actions)->pack_start(*button, Gtk::PACK_SHRINK);
  }
  _body->pack_start(*exports, Gtk::PACK_SHRINK);
  _body->pack_start(*actions, Gtk::PACK_SHRINK);
  _card.pack_start(*_body, Gtk::PACK_SHRINK);
  _practiceButton.set_visible(_drill.has_value());
  _card.show_all();
  show();
  _staleKeys.clear();
  _acceptingKeys = false;
  // Until _acceptKeys() runs, no button can be clicked or focused, so a key meant for the run
  // cannot set one off.
  for (auto* button : _buttons()) button->set_sensitive(false);
  logging::log().info("review shown", "review", {{"runId", review.metadata.runId}});
  // The review listens to the keyboard from here until _close() cancels it, the waiting time
  // included, as that is when stale keys are gathered.
  _keys = _keyboard.listen([this](const platform::KeyEvent& key) { _onKey(key); });
  // With the buttons insensitive, the card itself must be able to take the focus, so that the
  // keyboard can rest inside the review. _acceptKeys() takes this back.
  _card.set_can_focus(true);
  _layer.open();
  _waitForGraceEnd(kGracePeriodMs);
}

// Starts a timer that fires once and, while keys still come, sets up the next one. With the last
// key at 1480 ms, the look at 1500 finds it 20 ms old, those at 1550 and 1600 find 70 and 120 ms,
// and the one at 1650 finds 170 ms, which is past the limit, and lets the keys in.
void TrainingReviewOverlay::_waitForGraceEnd(unsigned delayMs) {
  _graceTimer.disconnect();
  _graceTimer = Glib::signal_timeout().connect(
      [this] {
        // While keys still come (he is still typing, or a busy machine hands over late the keys typed in
        // the first moments) the moments last.
        if (g_get_monotonic_time() - _lastKeyUs < kKeysStillComingUs) {
          _waitForGraceEnd(kCatchUpMs);
        } else {
          _acceptKeys();
        }
        return false;
      },
      delayMs);
}

void TrainingReviewOverlay::_acceptKeys() {
  logging::log().info("review takes keys", "review");
  _acceptingKeys = true;
  // The buttons become sensitive before the focus is moved below, as an insensitive widget cannot
  // take it.
  for (auto* button : _buttons()) button->set_sensitive(true);
  // The card gives up the keyboard for good, so that Tab goes from control to control, and the focus
  // ring shows where Enter acts.
  const bool onCard = _card.has_focus();
  // Whether the card had the focus was read beforehand, because it may lose it with this call. The
  // focus moves to Close only in that case; if it rests elsewhere it is left there.
  _card.set_can_focus(false);
  if (onCard) _closeButton.grab_focus();
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) window->set_focus_visible(true);
}

// Adds what was miscopied, the hardest region and the list of QSOs to the card, and sets _checked
// and _drill for the handlers. Without rows all of it is left out, and the practice button stays
// hidden because _drill is empty.
void TrainingReviewOverlay::_showMistakes(Gtk::Box& body, const std::vector<db::QsoTableData>& rows) {
  if (rows.empty()) return;
  // The list below gets one row for each entry, in this order, so a row's index leads _hearAgain()
  // to its QSO. Sorting or filtering one without the other would play the wrong caller.
  _checked = training::checkLog(rows);
  const auto& checked = _checked;
  const auto regionOf = contest_run::callerRegionLookup(_dxcc);
  const training::Mistakes mistakes =
      training::mistakesOf({{.difficultyId = _review->metadata.choices.difficultyId, .rows = rows}}, regionOf);
  if (const std::string confusions = training::topConfusionsLine(mistakes.confusions); !confusions.empty()) {
    auto& line = text("Most miscopied: " + confusions, "body-medium");
    line.set_margin_top(12);
    body.pack_start(line, Gtk::PACK_SHRINK);
  }
  _drill = training::drillFocusFrom(mistakes.confusions, mistakes.groups);
  if (const auto hardest = training::hardestRegion(checked, regionOf)) {
    body.pack_start(text("Hardest accent: " + hardest->region + " (" + std::to_string(hardest->wrong) + " of " +
                             std::to_string(hardest->worked) + " miscopied)",
                         "body-medium"),
                    Gtk::PACK_SHRINK);
  }
  auto* results = Gtk::manage(new Gtk::ListBox());
  results->set_selection_mode(Gtk::SELECTION_NONE);
  // Tab brings the keyboard here, where the arrows move from QSO to QSO and Enter on one (or a
  // double-click) plays its caller again.
  results->set_activate_on_single_click(false);
  // Both handlers run ahead of the list's own, in the order they are connected: an Enter that came
  // too early is swallowed first, then Tab is dealt with.
  results->signal_key_press_event().connect(sigc::mem_fun(*this, &TrainingReviewOverlay::_onControlKey), false);
  results->signal_key_press_event().connect(sigc::mem_fun(*this, &TrainingReviewOverlay::_leaveResults), false);
  results->get_accessible()->set_name("QSO results");
  results->get_accessible()->set_description("Enter or a double-click plays the caller again; Escape stops him");
  for (const auto& qso : checked) {
    auto& line = text(training::checkedQsoLine(qso), "body-small");
    auto* row = Gtk::manage(new Gtk::ListBoxRow());
    row->add(line);
    row->get_accessible()->set_name(line.get_text());
    results->append(*row);
  }
  results->signal_row_activated().connect(
      [this](Gtk::ListBoxRow* row) { _hearAgain(static_cast<std::size_t>(row->get_index())); });
  auto& hint = text("Enter or a double-click on a QSO plays its caller again; Escape stops him.", "helper-text");
  hint.set_margin_top(10);
  body.pack_start(hint, Gtk::PACK_SHRINK);
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The list takes its natural height between 120 and 200 pixels and scrolls beyond that, so a
  // long run does not push the buttons ever further down.
  scroller->set_min_content_height(120);
  scroller->set_max_content_height(200);
  scroller->set_propagate_natural_height(true);
  scroller->set_can_focus(false);
  scroller->set_margin_top(4);
  scroller->add(*results);
  body.pack_start(*scroller, Gtk::PACK_SHRINK);
}

// Plays the caller of one listed QSO again, and says so if the run kept no recording of him. It
// does nothing once the review is closed or when the index is past the list.
void TrainingReviewOverlay::_hearAgain(std::size_t index) {
  if (!_review || index >= _checked.size()) return;
  const training::CheckedQso& qso = _checked[index];
  // The lambda captures nothing on purpose: captures live in the closure, which is gone when this
  // method returns, while parameters passed by value live in the coroutine's frame. The overlay is
  // passed by reference, so the watch is tested after the wait before it is used again.
  auto play = [](TrainingReviewOverlay& overlay, async::LifeToken::Watch life, training::TrainingRunMetadata run,
                 std::string trueCall, std::int64_t elapsedSeconds) -> async::Task<void> {
    using Outcome = contest_run::ContestManager::HearAgainOutcome;
    const Outcome outcome = co_await overlay._manager.hearAgain(std::move(run), std::move(trueCall), elapsedSeconds);
    if (life.ended()) co_return;
    if (outcome == Outcome::notRecorded)
      overlay._notifications.showSnackBar("This run kept no recording of that caller");
  };
  // The division drops the fraction: 83,900 ms is passed on as 83 seconds.
  play(*this, _life.watch(), _review->metadata, qso.trueCall, qso.elapsedMs / 1000).detach();
}

// Tells whether the window's focus is on the card or on something inside it. A widget is not its
// own ancestor, so the card is compared separately. Without a window or a focused widget the
// answer is false.
bool TrainingReviewOverlay::_holdsFocus() const {
  const auto* window = dynamic_cast<const Gtk::Window*>(get_toplevel());
  const Gtk::Widget* focus = window != nullptr ? window->get_focus() : nullptr;
  return focus != nullptr && (focus == &_card || focus->is_ancestor(const_cast<Gtk::Box&>(_card)));
}

// Undoes what _show() began: the timer, the key subscription and the layer, along with a caller
// still being played. The run id is logged first, while _review still holds it.
void TrainingReviewOverlay::_close() {
  logging::log().info("review closed", "review", {{"runId", _review ? _review->metadata.runId : std::string()}});
  _graceTimer.disconnect();
  _manager.stopHearingAgain();
  // An empty _review is how the rest knows that the card is closed: the exports and _hearAgain()
  // then do nothing, and a late _nameUnsaved() leaves its line alone.
  _review.reset();
  _keys.cancel();
  hide();
  _layer.close();
}

// Follows the keys while the review is open, to act on Escape and to remember the stale ones. A
// key pressed at 300 ms and held goes into _staleKeys and stays there after keys are accepted at
// 1500 ms; only its release takes it out, so it must be pressed anew to work a button.
void TrainingReviewOverlay::_onKey(const platform::KeyEvent& key) {
  using platform::KeyAction;
  using platform::LogicalKey;
  // Typing, not a key held down, keeps the first moments going.
  if (key.action == KeyAction::down || key.action == KeyAction::up) _lastKeyUs = g_get_monotonic_time();
  if (key.action == KeyAction::focusLost) {
    // A key released while the window lacks the focus may go unnoticed here and would then stay
    // stale, so the set is emptied.
    _staleKeys.clear();
    return;
  }
  if (key.action == KeyAction::up) {
    _staleKeys.erase(key.keycode);
    return;
  }
  // A repeat is stale even after keys are accepted: holding Enter on a button acts once, and the
  // repeats are swallowed by _onControlKey().
  if (key.action == KeyAction::repeat || !_acceptingKeys) {
    _staleKeys.insert(key.keycode);
    return;
  }
  // Keys typed on a layer above (the crash page) are not the review's.
  if (key.action != KeyAction::down || key.key != LogicalKey::escape || !_holdsFocus()) return;
  // Escape silences a caller played again first, and closes the review only then.
  if (_manager.isPlayingAgain()) {
    _manager.stopHearingAgain();
  } else {
    _close();
  }
}

// Takes Tab, the keypad's Tab and Shift+Tab, which arrives as ISO_Left_Tab. Other keys return
// false and go on to the list, which needs the arrows and Enter.
bool TrainingReviewOverlay::_leaveResults(GdkEventKey* event) {
  const bool forward = event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_KP_Tab;
  if (!forward && event->keyval != GDK_KEY_ISO_Left_Tab) return false;
  // The list is one stop: Tab goes on to the buttons after it, Shift+Tab round to the last of them, as
  // nothing before it takes the keyboard.
  auto buttons = _buttons();
  std::vector<Gtk::Button*> usable;
  for (auto* button : buttons) {
    // A hidden practice button is passed over. While the buttons are still disabled none is
    // usable, and the key is left to GTK.
    if (button->is_visible() && button->is_sensitive()) usable.push_back(button);
  }
  if (usable.empty()) return false;
  (forward ? usable.front() : usable.back())->grab_focus();
  return true;
}

// Decides whether a press on a button or the list is swallowed, which true means. Enter and Space
// are the keys held back, as they are what activates a control; the rest pass even in the first
// moments.
bool TrainingReviewOverlay::_onControlKey(GdkEventKey* event) {
  char character = 0;
  const auto key = GtkKeyboardHook::logicalKey(event->keyval, character);
  if (key != platform::LogicalKey::enter && key != platform::LogicalKey::space) return false;
  // The window's key hook has seen this press already, and marked it stale if it came too soon.
  return !_acceptingKeys || _staleKeys.contains(event->hardware_keycode);
}

// Writes the run's log in the given format and reports the outcome in a toast. It ends at once
// when no review is open.
async::Task<void> TrainingReviewOverlay::_export(app::LogFileFormat format) {
  using namespace std::chrono_literals;
  if (!_review) co_return;
  const async::LifeToken::Watch life = _life.watch();
  try {
    const auto written =
        co_await app::exportRunLog(_database, _dxcc, _settings, _saveDialog, *_review, format, _ownFolders());
    // An empty result is not treated as a failure: no file was written, and the export ends
    // without a message.
    if (life.ended() || !written) co_return;
    _notifications.showToast(ToastKind::success, "Exported to " + written->string(), std::nullopt, 4s);
  } catch (const std::exception& error) {
    // The failure is logged even if the overlay has gone meanwhile. The toast goes through a
    // member, so it is shown only while the overlay lives.
    logging::log().error("run log export failed", "review", {.error = error});
    if (!life.ended()) _notifications.showToast(ToastKind::warning, "Log export failed", std::string(error.what()), 8s);
  }
}

// Goes the same way as _export(), with the same checks after the wait, but passes the key folder
// instead of a format, the settings and the prefix data.
async::Task<void> TrainingReviewOverlay::_exportRunFile() {
  using namespace std::chrono_literals;
  if (!_review) co_return;
  const async::LifeToken::Watch life = _life.watch();
  try {
    const auto written = co_await app::exportRunFile(_database, _saveDialog, *_review, _ownFolders(), _keyFolder);
    if (life.ended() || !written) co_return;
    _notifications.showToast(ToastKind::success, "Run exported to " + written->string(), std::nullopt, 4s);
  } catch (const std::exception& error) {
    logging::log().error("run file export failed", "review", {.error = error});
    if (!life.ended()) _notifications.showToast(ToastKind::warning, "Run export failed", std::string(error.what()), 8s);
  }
}

// Schedules the drill that _showMistakes() found, then closes the review. The notice is kept in a
// local, so it can be shown over the page once the card is gone.
void TrainingReviewOverlay::_practice() {
  if (!_drill) return;
  const std::string notice = settings::scheduleDrill(_settings, *_drill);
  _close();
  _notifications.showSnackBar(notice);
}

void TrainingReviewOverlay::_replay() {
  if (!_review) return;
  // The replay is scheduled from *_review, so this must come before _close(), which empties it.
  const std::string notice = settings::scheduleReplay(_settings, *_review);
  _close();
  _notifications.showSnackBar(notice);
}

}  // namespace voxtrel::ui
