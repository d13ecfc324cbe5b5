// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/session_history_dialog.h"

#include <algorithm>
#include <memory>

#include "app/flows/export_to_file.h"
#include "app/flows/history_mistakes.h"
#include "logging/log.h"
#include "settings/drill_scheduling.h"
#include "settings/replay_scheduling.h"
#include "training/log_export.h"
#include "training/review_texts.h"

namespace voxtrel::ui {
namespace {

// `verify` is given the line that says what the verification came to.
Gtk::ListBoxRow& entryRow(const training::TrainingRunReview& review, const std::function<void()>& openReview,
                          const std::function<void(Gtk::Button&, Gtk::Label&)>& verify) {
  // Every word of the row comes from this one call, so what is shown and what a screen reader says
  // describe the same run; `spokenLabel` names the row and completes the descriptions of both
  // buttons.
  const auto texts = training::historyEntryTexts(review);
  auto* row = Gtk::manage(new Gtk::ListBoxRow());
  auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  auto* words = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto* title = Gtk::manage(new Gtk::Label(texts.title));
  auto* subtitle = Gtk::manage(new Gtk::Label(texts.subtitle));
  auto* trailing = Gtk::manage(new Gtk::Label(texts.trailing));
  title->set_xalign(0);
  subtitle->set_xalign(0);
  subtitle->get_style_context()->add_class("helper-text");
  words->pack_start(*title, Gtk::PACK_SHRINK);
  words->pack_start(*subtitle, Gtk::PACK_SHRINK);
  // Without details no label is made, so the row keeps no empty line and no extra spacing.
  if (!texts.details.empty()) {
    auto* details = Gtk::manage(new Gtk::Label(texts.details));
    details->set_xalign(0);
    details->set_line_wrap(true);
    details->get_style_context()->add_class("helper-text");
    words->pack_start(*details, Gtk::PACK_SHRINK);
  }
  auto* verified = Gtk::manage(new Gtk::Label());
  verified->set_xalign(0);
  verified->set_line_wrap(true);
  // The constructor ends with `show_all`, which would otherwise show this label while it is still
  // empty; `_verify` shows it once it has something to say.
  verified->set_no_show_all(true);
  words->pack_start(*verified, Gtk::PACK_SHRINK);
  line->pack_start(*words, Gtk::PACK_EXPAND_WIDGET);
  line->pack_start(*trailing, Gtk::PACK_SHRINK);
  auto* open = Gtk::manage(new Gtk::Button("Review"));
  open->set_relief(Gtk::RELIEF_NONE);
  open->set_valign(Gtk::ALIGN_CENTER);
  open->get_accessible()->set_name("Review");
  open->get_accessible()->set_description("Open the review of " + texts.spokenLabel);
  open->signal_clicked().connect(openReview);
  auto* check = Gtk::manage(new Gtk::Button("Verify"));
  check->set_relief(Gtk::RELIEF_NONE);
  check->set_valign(Gtk::ALIGN_CENTER);
  check->get_accessible()->set_name("Verify");
  check->get_accessible()->set_description("Play " + texts.spokenLabel + " again from its inputs and compare");
  // The button and the label are managed children of the same row, so plain pointers to them hold
  // for as long as a click can arrive. `verify` comes in by reference but is captured as a copy,
  // which outlives this call.
  check->signal_clicked().connect([check, verified, verify] { verify(*check, *verified); });
  line->pack_start(*open, Gtk::PACK_SHRINK);
  line->pack_start(*check, Gtk::PACK_SHRINK);
  line->set_margin_start(8);
  line->set_margin_end(8);
  line->set_margin_top(6);
  line->set_margin_bottom(6);
  row->add(*line);
  row->get_accessible()->set_name(texts.spokenLabel);
  return *row;
}

}  // namespace

namespace {
// The default height is the parent's less 40, held between 420 and this: a parent 600 high gives
// 560, one of 1080 gives 680, one of 400 gives 420.
constexpr int kTallest = 680;
// Own response ids are positive, because GTK's built-in ones, such as `RESPONSE_CLOSE`, are
// negative; the two must also differ from each other for `on_response` to tell them apart.
constexpr int kExportCsv = 1;
constexpr int kPractice = 2;
}  // namespace

// Builds the whole window once from a copy of the stored history. Two things are filled in
// afterwards by coroutines: the summary of mistakes, started here, and the result line of a row,
// started by its button.
SessionHistoryDialog::SessionHistoryDialog(Gtk::Window& parent, settings::AppSettings& settings,
                                           db::AppDatabase& database, const dxcc::DxccManager& dxcc,
                                           NotificationHost& notifications, platform::SaveFileDialog& saveDialog,
                                           OpenReview openReview, platform::OwnFolders ownFolders,
                                           contest_run::RunVerifier verifier)
    : Gtk::Dialog("Past sessions", parent, true),
      _settings(settings),
      _database(database),
      _dxcc(dxcc),
      _notifications(notifications),
      _saveDialog(saveDialog),
      _openReview(std::move(openReview)),
      _ownFolders(std::move(ownFolders)),
      _verifier(std::move(verifier)),
      _history(settings.sessionHistory()) {
  get_accessible()->set_name("Past sessions");
  // As many sessions as the screen has room for: the window is at most its height.
  set_default_size(520, std::max(420, std::min(kTallest, parent.get_height() - 40)));
  // One flag for each stored session. Flags of false, true, false count two unreadable ones and,
  // as the first is false, add that the newest is among them. `front` is reached only with a count
  // above zero, so never on an empty list.
  const auto readable = settings.sessionHistoryReadable();
  if (const auto unreadable = std::count(readable.begin(), readable.end(), false); unreadable > 0) {
    // They stay stored, as they were: a later version may read them.
    auto* note = Gtk::manage(new Gtk::Label(std::to_string(unreadable) +
                                            (unreadable == 1 ? " past session cannot be read and is not shown"
                                                             : " past sessions cannot be read and are not shown") +
                                            (readable.front() ? "" : ", the newest among them") + " (see the log)."));
    note->set_xalign(0);
    note->set_line_wrap(true);
    note->set_margin_start(8);
    note->set_margin_top(8);
    note->get_style_context()->add_class("helper-text");
    get_content_area()->pack_start(*note, Gtk::PACK_SHRINK);
  }
  // With no sessions there is no list, chart or summary, and further down no button but Close.
  if (_history.empty()) {
    auto* empty = Gtk::manage(new Gtk::Label("No completed sessions yet."));
    empty->set_margin_top(24);
    empty->set_margin_bottom(24);
    get_content_area()->pack_start(*empty, Gtk::PACK_EXPAND_WIDGET);
  } else {
    _entries.set_selection_mode(Gtk::SELECTION_NONE);
    _entries.set_activate_on_single_click(true);
    // The first row has no row before it and gets no line above it. GTK may call this again for
    // the same row, so a separator already set is kept instead of being made anew.
    _entries.set_header_func([](Gtk::ListBoxRow* row, Gtk::ListBoxRow* before) {
      if (before != nullptr && row->get_header() == nullptr) row->set_header(*Gtk::manage(new Gtk::Separator()));
    });
    // The handlers keep references to the elements of `_history`, and a row's index serves as the
    // index of its session. The vector must therefore not be changed or reordered once the rows
    // are made.
    for (const auto& review : _history) {
      _entries.append(entryRow(
          review,
          [this, &review] {
            // The dialog goes once hidden: what the review needs is copied first.
            const auto open = _openReview;
            const training::TrainingRunReview chosen = review;
            hide();
            open(chosen);
          },
          [this, &review](Gtk::Button& button, Gtk::Label& result) { _verify(review, button, result).detach(); }));
    }
    _entries.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
      // Rows were appended in the order of `_history` and the list has no sorting or filter, so
      // the index fits; `at` would throw if the two ever went apart.
      const auto& review = _history.at(static_cast<std::size_t>(row->get_index()));
      const std::string notice = settings::scheduleReplay(_settings, review);
      hide();
      _notifications.showSnackBar(notice);
    });
    _progressTitle.set_xalign(0);
    _progressTitle.get_style_context()->add_class("title-small");
    _progressTitle.set_margin_start(8);
    _progressTitle.set_margin_top(8);
    get_content_area()->pack_start(_progressTitle, Gtk::PACK_SHRINK);
    _progress.set_margin_start(8);
    _progress.set_margin_end(8);
    _progress.setPoints(training::progressPoints(_history));
    get_content_area()->pack_start(_progress, Gtk::PACK_SHRINK);
    // Hidden from `show_all`: `_showMistakes` shows each line when it has its text, and one with
    // nothing to tell takes no room.
    for (auto* line : {&_miscopiedTotal, &_mostMiscopied, &_hardest}) {
      line->set_xalign(0);
      line->set_line_wrap(true);
      line->set_margin_start(8);
      line->set_margin_end(8);
      line->set_no_show_all(true);
      get_content_area()->pack_start(*line, Gtk::PACK_SHRINK);
    }
    _hardest.set_margin_bottom(8);
    _list.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    _list.add(_entries);
    get_content_area()->pack_start(_list, Gtk::PACK_EXPAND_WIDGET);
    _showMistakes().detach();
  }
  if (!_history.empty()) {
    _practice = add_button("Practice these", kPractice);
    // Stays hidden until `_showMistakes` has found something to drill.
    _practice->set_no_show_all(true);
    add_button("Export CSV", kExportCsv);
  }
  add_button("Close", Gtk::RESPONSE_CLOSE);
  show_all();
}

// Export leaves the dialog open; every other response hides it, including the window's own close
// and a practice response that comes while there is no drill.
void SessionHistoryDialog::on_response(int response) {
  if (response == kExportCsv) {
    _exportCsv().detach();
    return;
  }
  if (response == kPractice && _drill) {
    const std::string notice = settings::scheduleDrill(_settings, *_drill);
    hide();
    _notifications.showSnackBar(notice);
    return;
  }
  hide();
}

// Fills the summary in stages and stops at the first with nothing to say: the total, shown even
// when it is zero, then the characters most miscopied with the drill, then the hardest group.
async::Task<void> SessionHistoryDialog::_showMistakes() {
  // Taken before the first wait, since the dialog may be gone after it. The watch lives in the
  // coroutine's own frame, so it can be asked without touching the dialog.
  const async::LifeToken::Watch life = _life.watch();
  app::HistoryMistakes read;
  try {
    read = co_await app::historyMistakes(_database, _dxcc, _history);
    if (life.ended()) co_return;
  } catch (const std::exception& error) {
    // The list of sessions stands without the summary.
    if (!life.ended())
      logging::log().warn("history QSOs unreadable, no summary of mistakes", "review", {.error = error});
    co_return;
  }
  // The history keeps no more runs than the chart shows, so these are the charted sessions.
  static_assert(settings::AppSettings::kSessionHistoryLimit <= training::kProgressRuns);
  const training::Mistakes& mistakes = read.mistakes;
  _miscopiedTotal.set_text("Characters miscopied over the last " + std::to_string(read.runs) +
                           (read.runs == 1 ? " session: " : " sessions: ") + std::to_string(mistakes.miscopied));
  _miscopiedTotal.show();
  const std::string most = training::topConfusionsLine(mistakes.confusions);
  if (most.empty()) co_return;
  _mostMiscopied.set_text("Most miscopied in these sessions: " + most);
  _mostMiscopied.show();
  // Set before the button appears, because `on_response` schedules a drill only when there is one.
  _drill = read.drill;
  if (_drill && _practice != nullptr) _practice->show();
  if (mistakes.groups.empty()) co_return;
  // The first group is taken as the worst; nothing here sorts them, so the order must come from
  // `historyMistakes`.
  const auto& hardest = mistakes.groups.front();
  _hardest.set_text("Missed most: callers from " + hardest.region + " at " + hardest.difficultyId + " (" +
                    std::to_string(hardest.miscopied) + (hardest.miscopied == 1 ? " character: " : " characters: ") +
                    training::topConfusionsLine(hardest.confusions) + ")");
  _hardest.show();
}

// The review is taken by value, so the coroutine has its own copy while it waits. The button and
// label belong to the dialog's row and may be touched after the wait only if the dialog still
// lives.
async::Task<void> SessionHistoryDialog::_verify(training::TrainingRunReview review, Gtk::Button& button,
                                                Gtk::Label& result) {
  const async::LifeToken::Watch life = _life.watch();
  // Keeps the same run from being started twice at once; other rows can still be verified
  // meanwhile.
  button.set_sensitive(false);
  result.set_text("Verifying…");
  result.show();
  _showRowWhole(result);
  const contest_run::RunVerification verification = co_await _verifier.verifyStored(_database, review);
  // A verification that ends after the dialog has gone is dropped here, before the log entry too.
  if (life.ended()) co_return;
  logging::log().info(
      "past run verified", "review",
      {{"runId", review.metadata.runId}, {"result", verification.verified ? "verified" : verification.reason}});
  button.set_sensitive(true);
  result.set_text(verification.verified
                      ? "Verified: it plays again exactly from its inputs; a file cannot show that a person typed them"
                      : "Not verified: " + verification.reason);
  // Called a second time because the final text may wrap onto more lines than the first did.
  _showRowWhole(result);
}

// The new height is known only after the next layout, so this waits for the row's next allocation
// and scrolls then.
void SessionHistoryDialog::_showRowWhole(Gtk::Widget& text) {
  Gtk::Widget* row = text.get_ancestor(Gtk::ListBoxRow::get_type());
  if (row == nullptr) return;
  // The handler has to disconnect itself, but its connection exists only once `connect` has
  // returned; the shared pointer lets the handler hold it beforehand.
  auto grown = std::make_shared<sigc::connection>();
  // Rows are laid out in the list's own coordinates, which are the scrolled ones.
  *grown = row->signal_size_allocate().connect([grown, list = _list.get_vadjustment()](Gtk::Allocation& allocation) {
    // Once only: otherwise each later layout, such as a resized window, would pull the list back
    // to this row.
    grown->disconnect();
    // Moves no further than needed. With 0 to 300 in view, a row at 270 that is 60 high ends at
    // 330, so the list scrolls to 30; a row already in view moves nothing.
    list->clamp_page(allocation.get_y(), allocation.get_y() + allocation.get_height());
  });
  // Asks for the layout the handler waits for, so it must come after the connection is made.
  row->queue_resize();
}

async::Task<void> SessionHistoryDialog::_exportCsv() {
  using namespace std::chrono_literals;
  const async::LifeToken::Watch life = _life.watch();
  // The history as it is now, not only as the dialog opened with it.
  std::string csv = training::historyCsv(_settings.sessionHistory());
  try {
    const auto target =
        co_await app::exportToFile(_saveDialog, "Export history", "voxtrel-history.csv", _ownFolders(), std::move(csv));
    // No target means there is no file to announce, and it is not treated as a failure.
    if (!target) co_return;
    if (!life.ended())
      _notifications.showToast(ToastKind::success, "Exported to " + target->string(), std::nullopt, 4s);
  } catch (const std::exception& error) {
    // Logged whether or not the dialog is still there; the toast needs `_notifications`, which is
    // reached through the dialog.
    logging::log().error("history export failed", "review", {.error = error});
    if (!life.ended()) _notifications.showToast(ToastKind::warning, "Log export failed", std::string(error.what()), 8s);
  }
}

}  // namespace voxtrel::ui
