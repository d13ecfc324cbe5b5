// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operation/qso_operation_area.h"

#include <algorithm>
#include <utility>

#include "common/record_bounds.h"
#include "contest_run/assist/pre_fill.h"
#include "contest_run/operator/enter_sends.h"
#include "contest_run/operator/key_event_handler.h"
#include "settings/setting_keys.h"
#include "ui/widgets/field_filter.h"
#include "ui/widgets/reading_order_grid.h"

namespace voxtrel::ui {
namespace {

using contest_run::InputControl;

// A final "?" makes the call a query for the part before it.
constexpr const char* kCallPattern = "[A-Za-z0-9/?]";
// On the whole band Call also takes a frequency in kilohertz, "14205.5", to tune there with Enter.
constexpr const char* kBandCallPattern = "[A-Za-z0-9/?.]";
constexpr std::size_t kCallLength = 15;
static_assert(kCallLength <= kMaxCallChars, "a typed call must fit the history");
constexpr unsigned kRefusalFlashMs = 600;
constexpr int kCallWidthChars = 11;
constexpr int kRstWidthChars = 3;
constexpr int kExchangeWidthChars = 6;
// What Exchange asks for before the band shares out the rest: a Sweepstakes exchange ("582 A 13 CT")
// whole, which the 1024 px window still has room for.
constexpr int kExchangeWantsChars = 18;
// As many as a glance takes in.
constexpr std::size_t kCheckWindowCalls = 12;

Gtk::Box* labelled(const char* label, Gtk::Entry& field) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  auto* caption = Gtk::manage(new Gtk::Label(label));
  caption->set_xalign(0);
  caption->set_mnemonic_widget(field);
  column->pack_start(*caption, Gtk::PACK_SHRINK);
  column->pack_start(field, Gtk::PACK_SHRINK);
  field.get_style_context()->add_class("iosevka");
  field.get_accessible()->set_name(label);
  field.set_activates_default(false);
  return column;
}

std::string keyName(platform::LogicalKey key) {
  return "F" + std::to_string(static_cast<int>(key) - static_cast<int>(platform::LogicalKey::f1) + 1);
}

}  // namespace

QsoOperationArea::QsoOperationArea(contest_run::ContestInputHandler& input, contest_run::ContestManager& manager,
                                   const settings::AppSettings& settings, std::function<void()> showKeyTips)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 15), _input(input), _manager(manager), _settings(settings) {
  _inputRow.get_style_context()->add_class("input-row");
  // Call has the room of the longest call ("VP2V/W1ABCD"), RST only what "599" needs, Exchange the rest
  // of the band; the window may be as narrow as 1024.
  _call.set_width_chars(kCallWidthChars);
  _rst.set_width_chars(kRstWidthChars);
  _rst.set_max_width_chars(kRstWidthChars);
  _exchange.set_width_chars(kExchangeWidthChars);
  _exchange.set_max_width_chars(kExchangeWantsChars);
  _inputRow.pack_start(*labelled("Call", _call), Gtk::PACK_EXPAND_WIDGET);
  _inputRow.pack_start(*labelled("RST", _rst), Gtk::PACK_SHRINK);
  _inputRow.pack_start(*labelled("Exchange", _exchange), Gtk::PACK_EXPAND_WIDGET);
  _rst.set_editable(false);

  _call.signal_changed().connect([this] {
    const bool onTheBand = _manager.isContestRunning() && _manager.vfoHz().has_value();
    applyFieldFilter(_call, onTheBand ? kBandCallPattern : kCallPattern, kCallLength);
    if (!_writing) _input.hisCall = _call.get_text();
    _markEnterSends();
    _showCheckWindow();
  });
  _exchange.signal_changed().connect([this] {
    applyFieldFilter(_exchange, _exchangePattern, kMaxExchangeChars);
    // A pre-fill's empty first place (the serial's) is the program's own, kept for him to type in.
    if (!_writing) _dropLeadingBlanks();
    _markEnterSends();
    if (_writing) return;
    _input.exchange = _exchange.get_text();
    if (!_exchange.get_text().empty()) _exchangeFocusedByProgram = false;
    if (!_preFilled.empty()) {
      _preFilled.clear();
      _exchange.get_style_context()->remove_class("pre-filled");
      _exchange.get_accessible()->set_description("");
    }
  });
  _exchange.signal_focus_out_event().connect([this](GdkEventFocus*) {
    _exchangeFocusedByProgram = false;
    return false;
  });
  _control = _input.inputControlStream().listen([this](InputControl code) { _onControl(code); });
  _qsoStates = _manager.qsoStateStream().listen([this](contest_run::QsoStateKind state) {
    _qsoState = state;
    _markEnterSends();
  });
  _running = _manager.isContestRunningStream().listen([this](bool running) {
    // A run starts in its first state without a move to it: that one is read here.
    const auto state = _manager.currentState();
    _qsoState.reset();
    if (running && state) _qsoState = state->kind();
    _markEnterSends();
    _showCheckWindow();
  });
  _checkLists = _manager.checkListStream().listen([this](std::shared_ptr<const callsign::CheckPartial> list) {
    _checkList = std::move(list);
    _showCheckWindow();
  });
  _rows = _manager.rowsStream().listen([this](const std::vector<db::QsoTableData>& rows) {
    std::vector<std::string> worked;
    for (const auto& row : rows) worked.push_back(row.callsign);
    _worked = callsign::CheckPartial(std::move(worked));
    _showCheckWindow();
  });
  _contestTypes =
      _manager.contestTypeStream().listen([this](const std::shared_ptr<const contest_type::ContestType>& type) {
        _exchangePattern = std::string(type->allowExchangeRegex());
        _severalExchangeValues = type->hasSeveralExchangeValues();
        _sendsReport = type->definition().sendsReport();
        applyFieldFilter(_exchange, _exchangePattern, kMaxExchangeChars);
      });

  _keys.set_row_spacing(16);
  _keys.set_column_spacing(16);
  _keys.set_row_homogeneous(true);
  _keys.set_column_homogeneous(true);
  _padRow.pack_start(_keys, Gtk::PACK_EXPAND_WIDGET);
  _keyTipsButton.set_image_from_icon_name("dialog-information-symbolic", Gtk::ICON_SIZE_LARGE_TOOLBAR);
  _keyTipsButton.set_size_request(56, 56);
  _keyTipsButton.set_valign(Gtk::ALIGN_START);
  _keyTipsButton.set_tooltip_text("Keyboard reference");
  _keyTipsButton.get_accessible()->set_name("Keyboard reference");
  _keyTipsButton.get_style_context()->add_class("key-tips-button");
  _keyTipsButton.set_can_focus(false);
  _keyTipsButton.signal_clicked().connect(std::move(showKeyTips));
  _padRow.pack_start(_keyTipsButton, Gtk::PACK_SHRINK);
  rebuildFunctionKeys();
  _bindings = _settings.watchChanges([this](std::string_view key) {
    if (key.starts_with(settings::keys::kKeyBindingPrefix)) rebuildFunctionKeys();
  });

  pack_start(_inputRow, Gtk::PACK_SHRINK);
  _checkWindowPlace.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  _checkWindowPlace.set_propagate_natural_height(true);
  _checkWindowPlace.set_can_focus(false);
  _checkWindowPlace.add(_checkWindow);
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(_checkWindowPlace.get_child()))
    viewport->set_shadow_type(Gtk::SHADOW_NONE);
  _checkWindowPlace.set_no_show_all(true);
  pack_start(_checkWindowPlace, Gtk::PACK_SHRINK);
  pack_start(_padRow, Gtk::PACK_EXPAND_WIDGET);
  set_focus_chain({&_inputRow});
  show_all();
}

void QsoOperationArea::rebuildFunctionKeys() {
  for (auto& key : _keyButtons) _keys.remove(*key.button);
  _keyButtons.clear();
  const contest_run::FunctionKeyMap bindings = contest_run::functionKeysFromSettings(_settings);
  // In the order of the commands, each under the key bound to it.
  for (const auto& action : contest_run::kOperationActions) {
    const contest_run::OperationEvent event = contest_run::operationEvent(action.value);
    for (const auto& [key, bound] : bindings) {
      if (bound != event) continue;
      const std::string text = keyName(key) + " " + std::string(contest_run::label(event));
      // The key over its message on every button alike, so the pad fits the narrowest window and no
      // caption wraps where its neighbour does not.
      auto button = std::make_unique<Gtk::Button>(keyName(key) + "\n" + std::string(contest_run::label(event)));
      if (auto* caption = dynamic_cast<Gtk::Label*>(button->get_child())) caption->set_justify(Gtk::JUSTIFY_CENTER);
      button->get_style_context()->add_class("function-key");
      button->set_can_focus(false);
      button->set_focus_on_click(false);
      button->set_tooltip_text("Send " + text);
      button->get_accessible()->set_name(text);
      button->get_accessible()->set_description("Send " + text);
      button->signal_clicked().connect([this, event] { _manager.sendOperationEvent(event); });
      _keyButtons.push_back({event, std::move(button)});
    }
  }
  std::vector<GridCell> cells;
  for (int place = 0; place < static_cast<int>(_keyButtons.size()); ++place) {
    cells.push_back({_keyButtons[static_cast<std::size_t>(place)].button.get(), place % 4, place / 4});
    _keyButtons[static_cast<std::size_t>(place)].button->show();
  }
  attachInReadingOrder(_keys, cells);
  _markEnterSends();
}

void QsoOperationArea::_markEnterSends() {
  std::vector<contest_run::OperationEvent> sends;
  if (_qsoState) {
    sends = contest_run::enterSends(*_qsoState, !_call.get_text().empty(), !_exchange.get_text().empty());
  }
  for (auto& key : _keyButtons) {
    const bool marked = std::find(sends.begin(), sends.end(), key.event) != sends.end();
    auto style = key.button->get_style_context();
    if (marked == style->has_class("enter-sends")) continue;
    if (marked) {
      style->add_class("enter-sends");
    } else {
      style->remove_class("enter-sends");
    }
    // Screen readers hear it as sighted operators see the mark, after what the key sends.
    const std::string sent = key.button->get_tooltip_text().raw();
    key.button->get_accessible()->set_description(marked ? sent + "; Enter sends this" : sent);
  }
}

void QsoOperationArea::_flashRefusal() {
  // Enter could do nothing: the field he is typing in flashes, as a logger's field does.
  Gtk::Entry& field = _exchange.has_focus() ? _exchange : _call;
  field.get_style_context()->add_class("refused");
  _refusalFlash.disconnect();
  _refusalFlash = Glib::signal_timeout().connect(
      [this] {
        _call.get_style_context()->remove_class("refused");
        _exchange.get_style_context()->remove_class("refused");
        return false;
      },
      kRefusalFlashMs);
}

void QsoOperationArea::_onControl(InputControl code) {
  switch (code) {
    case InputControl::rstFilled:
      // The program moves on to the exchange as the caller starts it; the Space the operator may already
      // be pressing for the same move must not take him back.
      _fillRst();
      _exchangeFocusedByProgram = true;
      break;
    case InputControl::clear:
      _clearInput();
      break;
    case InputControl::switchCallsignAndExchange:
      _switchCallsignAndExchange();
      break;
    case InputControl::submitRefused:
      _flashRefusal();
      break;
    case InputControl::exchangePreFilled:
      _showPreFill();
      break;
  }
}

void QsoOperationArea::_showCheckWindow() {
  if (!_checkList || !_manager.isContestRunning()) {
    _checkWindow.hide();
    _checkWindowPlace.hide();
    return;
  }
  _checkWindow.showCalls(contest_run::checkWindowFor(*_checkList, _call.get_text().raw(), _worked, kCheckWindowCalls));
  _checkWindow.show();
  _checkWindowPlace.show();
  if (auto* inner = _checkWindowPlace.get_child()) inner->show();
}

void QsoOperationArea::_showPreFill() {
  // The run holds the text already; the field shows it, marked as the call history's, not his.
  _writing = true;
  _exchange.set_text(_input.exchange);
  _writing = false;
  // He types what no history knows (the serial) at its place; otherwise he goes on at the end.
  const auto place = contest_run::emptyPlaceIn(_input.exchange);
  _exchange.set_position(place ? static_cast<int>(*place) : -1);
  _preFilled = _input.exchange;
  _exchange.get_style_context()->add_class("pre-filled");
  _exchange.get_accessible()->set_description("Pre-filled from the call history");
  _markEnterSends();
}

void QsoOperationArea::_fillRst() {
  // A contest without a signal report (Sweepstakes, the NAQP) leaves it empty; the move is the same.
  _rst.set_text(_sendsReport ? "59" : "");
  _exchange.grab_focus();
  _exchange.set_position(-1);
}

void QsoOperationArea::_dropLeadingBlanks() {
  const Glib::ustring text = _exchange.get_text();
  const auto first = text.find_first_not_of(' ');
  if (first == 0 || text.empty()) return;
  _exchange.set_text(first == Glib::ustring::npos ? Glib::ustring() : text.substr(first));
  _exchange.set_position(0);
}

void QsoOperationArea::_clearInput() {
  // The run clears its own copy of the texts; these writes must not echo back into it.
  _writing = true;
  _exchangeFocusedByProgram = false;
  _call.set_text("");
  _rst.set_text("");
  _exchange.set_text("");
  _writing = false;
  _preFilled.clear();
  _exchange.get_style_context()->remove_class("pre-filled");
  _exchange.get_accessible()->set_description("");
  _call.grab_focus();
}

void QsoOperationArea::_switchCallsignAndExchange() {
  if (_call.has_focus()) {
    _fillRst();
  } else if (_exchange.has_focus()) {
    const bool untouched = _exchange.get_text().empty() || _exchange.get_text() == _preFilled;
    if (std::exchange(_exchangeFocusedByProgram, false) && untouched) return;
    // Between the values of a longer exchange, Space is the blank that parts them; from an empty field
    // it still goes back to the call.
    if (_severalExchangeValues && !_exchange.get_text().empty()) return;
    _call.grab_focus();
    _call.set_position(-1);
  }
}

}  // namespace voxtrel::ui
