// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/result_row.h"

namespace voxtrel::ui {
namespace {

// Draws one run as a line of labels and keeps redrawing to a minimum while the ranking changes.
// The widths here are used by the rows and by headings(), and both boxes have the same spacing and
// start margin, so the heads stand over their columns. display() first makes every text, compares
// them as one string with what the row last showed, and only on a difference passes them on to the
// labels.
constexpr int kPlaceWidth = 28;
constexpr int kCallWidth = 110;
constexpr int kScoreWidth = 70;
constexpr int kKeyWidth = 80;
constexpr int kSentWidth = 50;
constexpr int kStatusWidth = 200;
constexpr int kVerifiedChars = 36;

// The width is a minimum and the height is left to the text. Ellipsizing keeps a long call or key
// from pushing the columns after it out of line.
void setUp(Gtk::Label& label, int width) {
  label.set_xalign(0);
  label.set_size_request(width, -1);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
}

Gtk::Label& heading(const std::string& text, int width) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  setUp(*label, width);
  label->get_style_context()->add_class("helper-text");
  return *label;
}

// Setting a label's text lays it out again: only when it changed.
bool setText(Gtk::Label& label, const std::string& text) {
  if (label.get_text() == text) return false;
  label.set_text(text);
  return true;
}

}  // namespace

ResultRow::ResultRow() {
  setUp(_placeText, kPlaceWidth);
  setUp(_call, kCallWidth);
  setUp(_claimed, kScoreWidth);
  setUp(_checked, kScoreWidth);
  setUp(_key, kKeyWidth);
  setUp(_sent, kSentWidth);
  setUp(_status, kStatusWidth);
  // Why a run did not verify is read whole, on as many lines as it takes.
  _status.set_ellipsize(Pango::ELLIPSIZE_NONE);
  _status.set_line_wrap(true);
  // Caps the width the label asks for, so that a long reason wraps instead of widening the row.
  _status.set_max_width_chars(kVerifiedChars);
  _line.pack_start(_placeText, Gtk::PACK_SHRINK);
  _line.pack_start(_call, Gtk::PACK_SHRINK);
  _line.pack_start(_claimed, Gtk::PACK_SHRINK);
  _line.pack_start(_checked, Gtk::PACK_SHRINK);
  _line.pack_start(_key, Gtk::PACK_SHRINK);
  _line.pack_start(_sent, Gtk::PACK_SHRINK);
  _line.pack_start(_status, Gtk::PACK_EXPAND_WIDGET);
  _line.set_margin_start(8);
  _line.set_margin_end(8);
  _line.set_margin_top(4);
  _line.set_margin_bottom(4);
  add(_line);
  show_all_children();
}

void ResultRow::display(const contest_run::ImportedRun& run) {
  const std::string claimed = std::to_string(run.claimedScore);
  // A dash stands for a score not checked, which is different from a checked score of 0, shown as
  // "0".
  const std::string checked = run.verification && run.verification->checkedScore
                                  ? std::to_string(*run.verification->checkedScore)
                                  : std::string("–");
  const std::string place = run.place ? std::to_string(*run.place) + "." : std::string("–");
  const std::string key = run.key.empty() ? std::string("–") : run.key;
  const std::string sent = std::to_string(run.runsSent) + (run.runsSent == 1 ? " run" : " runs");
  const std::string verification = contest_run::verificationText(run);
  // The line as a screen reader speaks it. A run in place 3 begins with "3. " and its call; one
  // without a place begins with the call, leaving out the dash seen on screen.
  const std::string name = (run.place ? place + " " : std::string()) + run.call + ", claimed " + claimed +
                           ", checked " + checked + ", key " + key + ", " + sent + ", " + verification;
  // Taken before the early return below, so a row whose text stays the same still gives the id of
  // the run it was last handed. Selection and removal go by that id.
  _id = run.id;
  // Two runs may read the same; their files tell them apart.
  const std::string shown = name + '\n' + run.file.string();
  if (shown == _shown) return;
  _shown = shown;
  setText(_placeText, place);
  setText(_call, run.call);
  setText(_claimed, claimed);
  setText(_checked, checked);
  setText(_key, key);
  setText(_sent, sent);
  if (setText(_status, verification)) {
    auto style = _status.get_style_context();
    if (run.place) {
      style->remove_class("helper-text");
    } else {
      style->add_class("helper-text");
    }
  }
  _status.set_tooltip_text(verification + "\n" + run.file.string());
  get_accessible()->set_name(name);
}

// Returns a new managed box at each call, to be owned by the container it is packed into. The
// place column has an empty head, which still takes up its width.
Gtk::Box& ResultRow::headings() {
  auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
  line->pack_start(heading("", kPlaceWidth), Gtk::PACK_SHRINK);
  line->pack_start(heading("Call", kCallWidth), Gtk::PACK_SHRINK);
  line->pack_start(heading("Claimed", kScoreWidth), Gtk::PACK_SHRINK);
  line->pack_start(heading("Checked", kScoreWidth), Gtk::PACK_SHRINK);
  line->pack_start(heading("Key", kKeyWidth), Gtk::PACK_SHRINK);
  line->pack_start(heading("Sent", kSentWidth), Gtk::PACK_SHRINK);
  line->pack_start(heading("Verified", kStatusWidth), Gtk::PACK_EXPAND_WIDGET);
  line->set_margin_start(8);
  return *line;
}

}  // namespace voxtrel::ui
