// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pages/crash_report_page.h"

#include "ui/widgets/icon_button.h"

namespace voxtrel::ui {

namespace {

// The content is at most this wide, whatever the window's width or the error's length.
constexpr int kContentWidth = 640;
// Wrapped text that fills the content's width at the body font, and no more.
constexpr int kTextWidthChars = 64;

}  // namespace

// Builds the whole page once from the report, as a centred column inside a scroller, and wires
// each button to its action. Two of the actions end the page through one shared closure: it closes
// the modal layer, takes the page out of its parent, then leaves the caller's callback to the idle
// loop. The keyboard isn't taken here, because the page has no parent window yet; that waits for
// takeKeyboard().
CrashReportPage::CrashReportPage(const crash::CrashReport& report, bool canSend, logging::Diagnostics& diagnostics,
                                 NotificationHost& notifications, Gtk::Widget& covered, std::function<void()> focusHome,
                                 std::function<void()> send, std::function<void()> close)
    : _diagnostics(diagnostics),
      _notices(std::make_shared<ScreenNoticesAdapter>(*this, notifications)),
      _layer(*this, covered, std::move(focusHome)) {
  get_style_context()->add_class("crash-page");
  // Nothing beneath can be clicked while it is up.
  add_events(Gdk::BUTTON_PRESS_MASK);
  // Returning true ends the event here. The page's own buttons get their clicks first, so they
  // still work.
  signal_button_press_event().connect([](GdkEventButton*) { return true; });
  get_accessible()->set_name("Voxtrel hit an unexpected error");

  _icon.set_from_icon_name("dialog-error", Gtk::ICON_SIZE_DIALOG);
  _icon.set_pixel_size(64);
  _heading.get_style_context()->add_class("title-large");
  _explanation.set_line_wrap(true);
  _explanation.set_max_width_chars(kTextWidthChars);
  _explanation.set_justify(Gtk::JUSTIFY_CENTER);
  _error.set_text(report.errorText);
  _error.set_selectable(true);
  _error.set_line_wrap(true);
  // A long path or symbol without blanks is broken inside the word; the scroller never scrolls
  // sideways, so it would otherwise widen the page.
  _error.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  _error.set_max_width_chars(kTextWidthChars);
  _error.set_xalign(0);
  _error.get_style_context()->add_class("error-box");
  _error.get_accessible()->set_name(report.errorText);

  _buttons.set_halign(Gtk::ALIGN_CENTER);
  const auto finish = [this](std::function<void()> then) {
    return [this, then = std::move(then)] {
      _layer.close();
      // The page goes on the next turn, not inside its own button's click.
      if (auto* parent = get_parent()) parent->remove(*this);
      // The callback is copied into the idle slot, so it may destroy this page, and the closure
      // with it.
      Glib::signal_idle().connect_once(then);
    };
  };
  // Without canSend the button is never packed and `send` is dropped uncalled.
  if (canSend) {
    labelWithIcon(_send, "document-send-symbolic", "Send report");
    _send.get_style_context()->add_class("suggested-action");
    _send.signal_clicked().connect(finish(std::move(send)));
    _buttons.pack_start(_send, Gtk::PACK_SHRINK);
  }
  labelWithIcon(_export, "document-save-symbolic", "Export logs");
  labelWithIcon(_copy, "edit-copy-symbolic", "Copy diagnostics");
  _close.set_label("Close");
  _close.get_accessible()->set_name("Close");
  // Export and copy don't go through `finish`: the page stays up, and the operator can still send
  // or close afterwards.
  _export.signal_clicked().connect([this] { _diagnostics.exportDiagnosticArchive(_notices).detach(); });
  _copy.signal_clicked().connect([this] { _diagnostics.copyDiagnosticSummary(_notices).detach(); });
  _close.signal_clicked().connect(finish(std::move(close)));
  _buttons.pack_start(_export, Gtk::PACK_SHRINK);
  _buttons.pack_start(_copy, Gtk::PACK_SHRINK);
  _buttons.pack_start(_close, Gtk::PACK_SHRINK);

  _column.set_margin_start(32);
  _column.set_margin_end(32);
  _column.set_margin_top(32);
  _column.set_margin_bottom(32);
  _column.set_halign(Gtk::ALIGN_CENTER);
  _column.set_valign(Gtk::ALIGN_CENTER);
  // This is a minimum, without the margins: the column needs 640 + 32 + 32 = 704 across.
  _column.set_size_request(kContentWidth, -1);
  _column.pack_start(_icon, Gtk::PACK_SHRINK);
  _column.pack_start(_heading, Gtk::PACK_SHRINK);
  _column.pack_start(_explanation, Gtk::PACK_SHRINK);
  _column.pack_start(_error, Gtk::PACK_SHRINK);
  _column.pack_start(_buttons, Gtk::PACK_SHRINK);
  _scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _scroller.add(_column);
  add(_scroller);
}

}  // namespace voxtrel::ui
