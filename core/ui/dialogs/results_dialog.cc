// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/results_dialog.h"

#include <algorithm>

#include "contest_run/verify/run_file.h"

namespace voxtrel::ui {
namespace {

// Shows imported runs ranked by week and passes the user's actions on to ImportedResults, which
// holds the runs. Imports and removals change no rows here directly: the results announce changes,
// and _showRanking then brings the lists into line with the entries. It reuses the week boxes and
// rows there are and makes a few new rows per turn, going on from the idle loop while _moreToShow
// is set. _showProgress and the notices follow the same listening pattern.
constexpr int kImportFiles = 1;
constexpr int kImportFolder = 2;
constexpr int kRemove = 3;
// A week shows this many places, and this many more at each "Show more": a ranking of thousands is read
// from its top, and the window keeps only the lines it shows.
constexpr std::size_t kPlacesShown = 25;
// Places made in one turn of the loop, so that the window answers while a long list comes in.
constexpr std::size_t kPlacesPerTurn = 5;

std::string titleOf(const std::string& week) { return week.empty() ? "Other runs" : "Challenge " + week; }

// The cast holds because _showRanking puts nothing but ResultRow objects into the week lists.
ResultRow& rowOf(Gtk::ListBoxRow* row) { return *static_cast<ResultRow*>(row); }

}  // namespace

ResultsDialog::ResultsDialog(Gtk::Window& parent, contest_run::ImportedResults& results)
    : Gtk::Dialog("Results", parent, true), _results(results) {
  get_accessible()->set_name("Results");
  set_default_size(760, 480);
  _intro.set_text(
      "Import the run files others shared: each is played again from its inputs, and each call ranked once under "
      "its challenge week by the best score he verifies. Verified means: the file is unchanged since the key shown "
      "signed it, its inputs play again to the very log and score it claims, and its pace is a person's. It cannot "
      "show who typed: a robot at a person's pace with a perfect copy looks like a person in a file, and anyone "
      "can make a key. They stay here until you remove them.");
  _intro.set_line_wrap(true);
  _intro.set_xalign(0);
  _intro.set_margin_start(8);
  _intro.set_margin_end(8);
  _intro.set_margin_top(8);
  get_content_area()->pack_start(_intro, Gtk::PACK_SHRINK);
  _progress.set_show_text(true);
  _progress.get_accessible()->set_name("Import progress");
  _progressLine.pack_start(_progress, Gtk::PACK_EXPAND_WIDGET);
  _progressLine.pack_start(_cancel, Gtk::PACK_SHRINK);
  _progressLine.set_margin_start(8);
  _progressLine.set_margin_end(8);
  // Keeps show_all from showing the line or its children; _showProgress shows them while there is
  // work.
  _progressLine.set_no_show_all(true);
  _cancel.set_tooltip_text("Stop importing and verifying; what was read stays");
  _cancel.signal_clicked().connect([this] { _results.cancel(); });
  get_content_area()->pack_start(_progressLine, Gtk::PACK_SHRINK);
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _ranking.set_margin_top(8);
  _empty.set_margin_top(24);
  _ranking.pack_start(_empty, Gtk::PACK_SHRINK);
  scroller->add(_ranking);
  get_content_area()->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  auto* importFiles = add_button("Import files", kImportFiles);
  add_button("Import folder", kImportFolder);
  _remove = add_button("Remove", kRemove);
  _remove->set_tooltip_text("Remove the selected runs from the results");
  _remove->set_sensitive(false);
  add_button("Close", Gtk::RESPONSE_CLOSE);
  show_all();
  // What the dialog is for, and a control a screen reader can name.
  importFiles->grab_focus();
  // Listening starts before open(), so nothing announced during it is missed, and the two calls
  // after it show what is already there. While more rows are due, an idle turn is waiting that
  // reads the entries afresh, so a change then needs no pass of its own.
  _changes = _results.changes().listen([this](const std::vector<std::uint64_t>&) {
    if (!_moreToShow) _showRanking();
  });
  _progressChanges =
      _results.progressChanges().listen([this](const contest_run::ResultsProgress& now) { _showProgress(now); });
  _notices = _results.notices().listen([this](const std::string& notice) { _intro.set_text(notice); });
  _results.open();
  _showRanking();
  _showProgress(_results.progress());
}

void ResultsDialog::on_response(int response) {
  if (response == kImportFiles || response == kImportFolder) {
    // A chooser is kept in _chooser for as long as it is open, so a second one is not opened
    // beside it.
    if (!_chooser) _chooseFiles(response == kImportFolder);
    return;
  }
  if (response == kRemove) {
    _removeSelected();
    return;
  }
  hide();
}

void ResultsDialog::_chooseFiles(bool folder) {
  // Shown without a loop of its own, so the window and its accessibility answer while it is open.
  _chooser = Gtk::FileChooserNative::create(
      folder ? "Import a folder of run files" : "Import run files", *this,
      folder ? Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER : Gtk::FILE_CHOOSER_ACTION_OPEN, "_Import", "_Cancel");
  // Over Results, which holds the keyboard until it is closed.
  _chooser->set_modal(true);
  // His own folders, rather than the recent files, which no folder is among.
  if (folder) _chooser->set_current_folder(Glib::get_home_dir());
  if (!folder) {
    _chooser->set_select_multiple(true);
    auto runs = Gtk::FileFilter::create();
    runs->set_name("Run files");
    runs->add_pattern(std::string("*") + contest_run::RunFile::kExtension);
    _chooser->add_filter(runs);
  }
  _chooser->signal_response().connect([this, folder](int response) {
    // Empties the member first, so another import can be started whatever the answer was. The
    // local reference keeps the chooser alive while its file names are read.
    const Glib::RefPtr<Gtk::FileChooserNative> chooser = std::exchange(_chooser, {});
    if (response != Gtk::RESPONSE_ACCEPT) return;
    if (folder) {
      _results.importFolder(chooser->get_filename());
      return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& name : chooser->get_filenames()) files.emplace_back(name);
    _results.importFiles(std::move(files));
  });
  _chooser->show();
}

// Ranks a copy of the runs, then adjusts what is on screen to the result: surplus rows go,
// existing rows take the run now at their place, and missing rows are added. It starts from the
// top at each call, so it can stop halfway and simply be called again.
void ResultsDialog::_showRanking() {
  const auto& entries = _results.entries();
  std::vector<contest_run::ImportedRun> runs;
  runs.reserve(entries.size());
  for (const auto& [id, entry] : entries) runs.push_back(entry.run);
  const auto ranked = contest_run::rankByWeek(std::move(runs));
  std::size_t madeNow = 0;
  _moreToShow = false;
  int position = 0;
  for (const auto& week : ranked) {
    Week& shown = _week(week.week, ++position);
    const std::size_t wanted = std::min(week.runs.size(), shown.shown);
    // Taken from the end, so the rows left keep their places. The pointer is dropped along with
    // the row, which is managed and goes when the list lets it go.
    while (shown.places.size() > wanted) {
      shown.list->remove(*shown.places.back());
      shown.places.pop_back();
    }
    for (std::size_t place = 0; place < wanted; ++place) {
      if (place == shown.places.size()) {
        // The count runs across all weeks, and the break leaves only this one: later weeks still
        // have their existing rows refreshed. A single new week of 25 rows takes five turns, and
        // the fifth leaves _moreToShow false because no sixth row is asked for.
        if (madeNow == kPlacesPerTurn) {
          _moreToShow = true;
          break;
        }
        ++madeNow;
        auto* row = Gtk::manage(new ResultRow());
        row->display(week.runs[place]);
        row->show();
        shown.list->append(*row);
        shown.places.push_back(row);
        continue;
      }
      ResultRow& row = *shown.places[place];
      // A selection is of a run, not of a place another run took.
      if (row.id() != week.runs[place].id && row.is_selected()) shown.list->unselect_row(&row);
      // Comes after the selection check, since display() gives the row its new id.
      row.display(week.runs[place]);
    }
    // Counted from the week's limit and not from the rows made so far, so the label holds steady
    // while rows come in. With 60 runs and a limit of 25 it reads "Show 25 more of 35"; after one
    // click the limit is 50 and it reads "Show 10 more of 10".
    const std::size_t hidden = week.runs.size() - std::min(week.runs.size(), shown.shown);
    shown.more->set_label("Show " + std::to_string(std::min(hidden, kPlacesShown)) + " more of " +
                          std::to_string(hidden));
    shown.more->set_visible(hidden > 0);
  }
  // A week none of whose runs is kept any more.
  for (auto week = _weeks.begin(); week != _weeks.end();) {
    if (std::ranges::any_of(ranked, [&](const auto& kept) { return kept.week == week->first; })) {
      ++week;
      continue;
    }
    // The box leaves the window before its entry is erased, as the entry holds the pointer to it.
    // erase() gives the next week, so this branch does not advance.
    _ranking.remove(*week->second.box);
    week = _weeks.erase(week);
  }
  _empty.set_text(_results.loaded() ? "No run files imported yet." : "Reading the results kept…");
  _empty.set_visible(entries.empty());
  if (_moreToShow) {
    // Waiting for the idle loop lets input and drawing go first. The dialog may be destroyed
    // before the turn comes, hence the life check.
    Glib::signal_idle().connect_once([this, life = _life.watch()] {
      if (!life.ended()) _showRanking();
    });
  }
}

// Finds a week's box or makes it, then moves it to its position in the ranking. Positions start at
// 1, because child 0 of _ranking is the _empty label.
ResultsDialog::Week& ResultsDialog::_week(const std::string& week, int position) {
  auto [found, made] = _weeks.try_emplace(week);
  if (made) {
    auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
    auto* title = Gtk::manage(new Gtk::Label(titleOf(week)));
    title->set_xalign(0);
    title->set_margin_start(8);
    title->set_margin_top(8);
    title->get_style_context()->add_class("title-small");
    box->pack_start(*title, Gtk::PACK_SHRINK);
    box->pack_start(ResultRow::headings(), Gtk::PACK_SHRINK);
    auto* list = Gtk::manage(new Gtk::ListBox());
    list->set_selection_mode(Gtk::SELECTION_MULTIPLE);
    list->set_activate_on_single_click(false);
    list->get_accessible()->set_name(titleOf(week));
    // Asks about the selection in all weeks, so clearing it in one list leaves Remove on while
    // another still has a run selected.
    list->signal_selected_rows_changed().connect([this] { _remove->set_sensitive(!_selected().empty()); });
    // Connected ahead of the list's own handler. Keys other than Delete return false and still
    // reach it, so moving about by keyboard works as usual.
    list->signal_key_press_event().connect(
        [this](GdkEventKey* key) {
          if (key->keyval != GDK_KEY_Delete) return false;
          _removeSelected();
          return true;
        },
        false);
    box->pack_start(*list, Gtk::PACK_SHRINK);
    auto* more = Gtk::manage(new Gtk::Button());
    more->set_halign(Gtk::ALIGN_START);
    more->set_margin_start(8);
    more->set_relief(Gtk::RELIEF_NONE);
    // Keeps the week's name and looks its entry up at the click. The button and the entry are
    // removed together, so at() finds it.
    more->signal_clicked().connect([this, week] {
      _weeks.at(week).shown += kPlacesShown;
      _showRanking();
    });
    box->pack_start(*more, Gtk::PACK_SHRINK);
    box->show_all();
    // Set after the box is shown: from here on _showRanking alone decides whether the button is
    // seen.
    more->set_no_show_all(true);
    _ranking.pack_start(*box, Gtk::PACK_SHRINK);
    found->second = {.box = box, .list = list, .more = more, .shown = kPlacesShown};
  }
  // After the line that says there is none.
  _ranking.reorder_child(*found->second.box, position);
  return found->second;
}

void ResultsDialog::_showProgress(const contest_run::ResultsProgress& progress) {
  if (!progress.busy()) {
    _progressLine.hide();
    return;
  }
  const bool reading = progress.reading();
  const std::size_t done = reading ? progress.read : progress.verified;
  const std::size_t total = reading ? progress.toRead : progress.toVerify;
  _progress.set_fraction(static_cast<double>(done) / static_cast<double>(total));
  // Reading counts files done, verifying names the run under way: with 3 of 10 verified the text
  // is "Verifying 4 of 10" while the bar stands at 0.3.
  _progress.set_text(reading ? "Reading " + std::to_string(done) + " of " + std::to_string(total) + " files"
                             : "Verifying " + std::to_string(done + 1) + " of " + std::to_string(total));
  // The line was left out of show_all together with its children, so the bar and the button each
  // have to be shown as well.
  _progressLine.show();
  _progress.show();
  _cancel.show();
}

std::vector<std::uint64_t> ResultsDialog::_selected() {
  std::vector<std::uint64_t> ids;
  for (const auto& [week, shown] : _weeks) {
    for (auto* row : shown.list->get_selected_rows()) ids.push_back(rowOf(row).id());
  }
  return ids;
}

void ResultsDialog::_removeSelected() {
  const auto ids = _selected();
  // The Delete key gets here with nothing selected too, when the Remove button would be off.
  if (ids.empty()) return;
  // The ids were copied out beforehand, so rows that change in answer to the removal do not
  // disturb the list handed over.
  _results.remove(ids);
}

}  // namespace voxtrel::ui
