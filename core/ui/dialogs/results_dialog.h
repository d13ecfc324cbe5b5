#pragma once

#include <gtkmm.h>

#include <filesystem>
#include <vector>

#include "async/life_token.h"
#include "contest_run/verify/challenge_results.h"
#include "contest_run/verify/run_verification.h"

namespace voxtrel::ui {

// "Results": run files shared by others (mailed, left in a club's folder), imported one by one or a
// folder at a time, each verified in the background with the progress shown, and ranked under the
// challenge week it was played as: call, claimed score, checked score, and verified or why not.
class ResultsDialog : public Gtk::Dialog {
 public:
  ResultsDialog(Gtk::Window& parent, contest_run::RunVerifier verifier);

 private:
  void on_response(int response) override;
  void _chooseFiles(bool folder);
  [[nodiscard]] async::Task<void> _import(std::vector<std::filesystem::path> files);
  // Verifies the imported runs not yet verified, one after another.
  [[nodiscard]] async::Task<void> _verifyWaiting();
  void _showRanking();
  void _showProgress();

  contest_run::RunVerifier _verifier;
  std::vector<contest_run::ImportedRun> _runs;
  Gtk::Label _intro;
  Gtk::ProgressBar _progress;
  Gtk::Box _ranking{Gtk::ORIENTATION_VERTICAL, 6};
  bool _verifying = false;
  async::LifeToken _life;
};

}  // namespace voxtrel::ui
