#include "ui/dialogs/results_dialog.h"

#include <algorithm>

#include "async/worker_pool.h"
#include "contest_run/verify/run_file.h"
#include "logging/log.h"

namespace voxtrel::ui {
namespace {

constexpr int kImportFiles = 1;
constexpr int kImportFolder = 2;
constexpr int kVerifiedChars = 36;

Gtk::Label& cell(const std::string& text, int width, bool dimmed = false) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_xalign(0);
  label->set_size_request(width, -1);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  if (dimmed) label->get_style_context()->add_class("helper-text");
  return *label;
}

Gtk::ListBoxRow& runRow(std::size_t place, const contest_run::ImportedRun& run) {
  const std::string claimed = std::to_string(run.claimedScore);
  const std::string checked = run.verification && run.verification->checkedScore
                                  ? std::to_string(*run.verification->checkedScore)
                                  : std::string("–");
  const std::string verification = contest_run::verificationText(run);
  auto* row = Gtk::manage(new Gtk::ListBoxRow());
  auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  line->pack_start(cell(std::to_string(place) + ".", 28), Gtk::PACK_SHRINK);
  line->pack_start(cell(run.call, 110), Gtk::PACK_SHRINK);
  line->pack_start(cell(claimed, 70), Gtk::PACK_SHRINK);
  line->pack_start(cell(checked, 70), Gtk::PACK_SHRINK);
  auto& status = cell(verification, 200, !run.verification || !run.verification->verified);
  // Why a run did not verify is read whole, on as many lines as it takes.
  status.set_ellipsize(Pango::ELLIPSIZE_NONE);
  status.set_line_wrap(true);
  status.set_max_width_chars(kVerifiedChars);
  status.set_tooltip_text(verification + "\n" + run.file.string());
  line->pack_start(status, Gtk::PACK_EXPAND_WIDGET);
  line->set_margin_start(8);
  line->set_margin_end(8);
  line->set_margin_top(4);
  line->set_margin_bottom(4);
  row->add(*line);
  row->get_accessible()->set_name(std::to_string(place) + ". " + run.call + ", claimed " + claimed + ", checked " +
                                  checked + ", " + verification);
  return *row;
}

Gtk::Box& headings() {
  auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  line->pack_start(cell("", 28, true), Gtk::PACK_SHRINK);
  line->pack_start(cell("Call", 110, true), Gtk::PACK_SHRINK);
  line->pack_start(cell("Claimed", 70, true), Gtk::PACK_SHRINK);
  line->pack_start(cell("Checked", 70, true), Gtk::PACK_SHRINK);
  line->pack_start(cell("Verified", 200, true), Gtk::PACK_EXPAND_WIDGET);
  line->set_margin_start(8);
  return *line;
}

}  // namespace

ResultsDialog::ResultsDialog(Gtk::Window& parent, contest_run::RunVerifier verifier)
    : Gtk::Dialog("Results", parent, true), _verifier(std::move(verifier)) {
  get_accessible()->set_name("Results");
  set_default_size(560, 460);
  _intro.set_text(
      "Import the run files others shared: each is played again from its inputs, and ranked under its challenge "
      "week by the score it verifies.");
  _intro.set_line_wrap(true);
  _intro.set_xalign(0);
  _intro.set_margin_start(8);
  _intro.set_margin_end(8);
  _intro.set_margin_top(8);
  get_content_area()->pack_start(_intro, Gtk::PACK_SHRINK);
  _progress.set_show_text(true);
  _progress.set_margin_start(8);
  _progress.set_margin_end(8);
  _progress.set_no_show_all(true);
  _progress.get_accessible()->set_name("Verifying");
  get_content_area()->pack_start(_progress, Gtk::PACK_SHRINK);
  auto* scroller = Gtk::manage(new Gtk::ScrolledWindow());
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _ranking.set_margin_top(8);
  scroller->add(_ranking);
  get_content_area()->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  auto* importFiles = add_button("Import files", kImportFiles);
  add_button("Import folder", kImportFolder);
  add_button("Close", Gtk::RESPONSE_CLOSE);
  _showRanking();
  show_all();
  // What the dialog is for, and a control a screen reader can name.
  importFiles->grab_focus();
}

void ResultsDialog::on_response(int response) {
  if (response == kImportFiles || response == kImportFolder) {
    _chooseFiles(response == kImportFolder);
    return;
  }
  hide();
}

void ResultsDialog::_chooseFiles(bool folder) {
  auto chooser = Gtk::FileChooserNative::create(
      folder ? "Import a folder of run files" : "Import run files", *this,
      folder ? Gtk::FILE_CHOOSER_ACTION_SELECT_FOLDER : Gtk::FILE_CHOOSER_ACTION_OPEN, "_Import", "_Cancel");
  if (!folder) {
    chooser->set_select_multiple(true);
    auto runs = Gtk::FileFilter::create();
    runs->set_name("Run files");
    runs->add_pattern(std::string("*") + contest_run::RunFile::kExtension);
    chooser->add_filter(runs);
  }
  if (chooser->run() != Gtk::RESPONSE_ACCEPT) return;
  std::vector<std::filesystem::path> files;
  if (folder) {
    files = contest_run::runFilesIn(chooser->get_filename());
    if (files.empty()) {
      _intro.set_text("No run file (" + std::string(contest_run::RunFile::kExtension) + ") in " +
                      chooser->get_filename() + ".");
      return;
    }
  } else {
    for (const auto& name : chooser->get_filenames()) files.emplace_back(name);
  }
  _import(std::move(files)).detach();
}

async::Task<void> ResultsDialog::_import(std::vector<std::filesystem::path> files) {
  const async::LifeToken::Watch life = _life.watch();
  // A file imported again is the one already ranked.
  std::erase_if(files, [this](const auto& file) {
    return std::ranges::any_of(_runs, [&](const auto& run) { return run.file == file; });
  });
  // Off the loop: a folder may hold many files of megabytes.
  auto readAll = [files] {
    std::vector<contest_run::ImportedRun> runs;
    for (const auto& file : files) runs.push_back(contest_run::ImportedRun::read(file));
    return runs;
  };
  std::vector<contest_run::ImportedRun> read = co_await async::onWorker(std::move(readAll));
  if (life.ended()) co_return;
  for (auto& run : read) {
    if (std::ranges::none_of(_runs, [&](const auto& known) { return known.file == run.file; }))
      _runs.push_back(std::move(run));
  }
  logging::log().info("run files imported", "results", {{"files", std::to_string(files.size())}});
  _showRanking();
  if (!_verifying) _verifyWaiting().detach();
}

async::Task<void> ResultsDialog::_verifyWaiting() {
  const async::LifeToken::Watch life = _life.watch();
  _verifying = true;
  _showProgress();
  while (true) {
    const auto waiting = std::ranges::find_if(_runs, [](const auto& run) { return !run.verification; });
    if (waiting == _runs.end()) break;
    const std::filesystem::path file = waiting->file;
    const contest_run::RunVerification verification = co_await _verifier.verifyFile(file);
    if (life.ended()) co_return;
    // Found again: more files may have come in meanwhile.
    for (auto& run : _runs) {
      if (run.file == file) run.verification = verification;
    }
    logging::log().info(
        "run file verified", "results",
        {{"file", file.string()}, {"result", verification.verified ? "verified" : verification.reason}});
    _showRanking();
    _showProgress();
  }
  _verifying = false;
  _showProgress();
}

void ResultsDialog::_showProgress() {
  const auto done = std::ranges::count_if(_runs, [](const auto& run) { return run.verification.has_value(); });
  const auto total = static_cast<std::ptrdiff_t>(_runs.size());
  if (!_verifying || done == total) {
    _progress.hide();
    return;
  }
  _progress.set_fraction(total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total));
  _progress.set_text("Verifying " + std::to_string(done + 1) + " of " + std::to_string(total));
  _progress.show();
}

void ResultsDialog::_showRanking() {
  for (auto* child : _ranking.get_children()) _ranking.remove(*child);
  if (_runs.empty()) {
    auto* empty = Gtk::manage(new Gtk::Label("No run files imported yet."));
    empty->set_margin_top(24);
    _ranking.pack_start(*empty, Gtk::PACK_SHRINK);
    _ranking.show_all();
    return;
  }
  for (const auto& week : contest_run::rankByWeek(_runs)) {
    auto* title = Gtk::manage(new Gtk::Label(week.week.empty() ? "Other runs" : "Challenge " + week.week));
    title->set_xalign(0);
    title->set_margin_start(8);
    title->set_margin_top(8);
    title->get_style_context()->add_class("title-small");
    _ranking.pack_start(*title, Gtk::PACK_SHRINK);
    _ranking.pack_start(headings(), Gtk::PACK_SHRINK);
    auto* list = Gtk::manage(new Gtk::ListBox());
    list->set_selection_mode(Gtk::SELECTION_NONE);
    list->get_accessible()->set_name(week.week.empty() ? "Other runs" : "Challenge " + week.week);
    std::size_t place = 0;
    for (const auto& run : week.runs) list->append(runRow(++place, run));
    _ranking.pack_start(*list, Gtk::PACK_SHRINK);
  }
  _ranking.show_all();
}

}  // namespace voxtrel::ui
