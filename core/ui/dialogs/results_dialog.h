// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "async/life_token.h"
#include "async/subscription.h"
#include "contest_run/verify/imported_results.h"
#include "ui/dialogs/result_row.h"

namespace voxtrel::ui {

// "Results": run files shared by others (mailed, left in a club's folder), imported one by one or a
// folder at a time, each verified in the background with the progress shown, and ranked under the
// challenge week it was played as: call, claimed score, checked score, and verified or why not. What was
// imported stays until it is removed here; the work goes on while the dialog is closed.
class ResultsDialog : public Gtk::Dialog {
 public:
  ResultsDialog(Gtk::Window& parent, contest_run::ImportedResults& results);

 private:
  // The runs of one week: its title, the column heads, its list of places and the button that shows
  // more of them, in one box.
  struct Week {
    Gtk::Box* box = nullptr;
    Gtk::ListBox* list = nullptr;
    Gtk::Button* more = nullptr;
    std::vector<ResultRow*> places;
    // How many places it shows at most.
    std::size_t shown = 0;
  };

  void on_response(int response) override;
  void _chooseFiles(bool folder);
  // Brings the lists up to the entries: each place shows the run ranked there, drawn again only where
  // that changed; a few new places a turn, the rest on the turns after.
  void _showRanking();
  Week& _week(const std::string& week, int position);
  void _showProgress(const contest_run::ResultsProgress& progress);
  void _removeSelected();
  [[nodiscard]] std::vector<std::uint64_t> _selected();

  contest_run::ImportedResults& _results;
  Gtk::Label _intro;
  Gtk::Box _progressLine{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::ProgressBar _progress;
  Gtk::Button _cancel{"Cancel"};
  Gtk::Box _ranking{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Label _empty;
  Gtk::Button* _remove = nullptr;
  // The file chooser while it is open.
  Glib::RefPtr<Gtk::FileChooserNative> _chooser;
  // Newest week first; the runs that were no challenge (the empty week) last.
  std::map<std::string, Week, std::greater<>> _weeks;
  // Places still to be made on a later turn.
  bool _moreToShow = false;
  async::Subscription _changes, _progressChanges, _notices;
  async::LifeToken _life;
};

}  // namespace voxtrel::ui
