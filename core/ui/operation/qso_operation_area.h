// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contest_run/shared/contest_input_handler.h"
#include "contest_run/run/contest_manager.h"
#include "async/subscription.h"
#include "settings/app_settings.h"
#include "ui/operation/check_window_panel.h"

namespace voxtrel::ui {

// Where the operator works a QSO: the Call, RST and Exchange fields, and below them one button per
// function key. The fields push every edit into the run's input handler and obey its three commands
// (fill the RST, clear, switch fields); the keys themselves are handled by the run's key hook first.
class QsoOperationArea : public Gtk::Box {
 public:
  QsoOperationArea(contest_run::ContestInputHandler& input, contest_run::ContestManager& manager,
                   const settings::AppSettings& settings, std::function<void()> showKeyTips);
  ~QsoOperationArea() override { _refusalFlash.disconnect(); }

  // Shows the bindings as they are stored now; done again whenever a binding is saved.
  void rebuildFunctionKeys();
  void focusCall() { _call.grab_focus(); }

 private:
  void _onControl(contest_run::InputControl code);
  void _fillRst();
  void _clearInput();
  void _switchCallsignAndExchange();
  // A blank before the first value is never part of the exchange.
  void _dropLeadingBlanks();
  // Marks the keys whose messages Enter sends now.
  void _markEnterSends();
  void _flashRefusal();
  // The check window follows the Call field in an assisted run, and is away in any other.
  void _showCheckWindow();
  void _showPreFill();

  contest_run::ContestInputHandler& _input;
  contest_run::ContestManager& _manager;
  const settings::AppSettings& _settings;
  std::string _exchangePattern = "[A-Za-z0-9/]";
  // A contest whose exchange has several values (Sweepstakes) types a blank between them.
  bool _severalExchangeValues = false;
  bool _sendsReport = true;
  bool _writing = false;
  // The program put the keyboard in Exchange and the operator has typed nothing there since.
  bool _exchangeFocusedByProgram = false;

  Gtk::Box _inputRow{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Entry _call, _rst, _exchange;
  CheckWindowPanel _checkWindow;
  // The check window scrolls sideways within the band: however many calls it lists, the window never
  // grows wider for them.
  Gtk::ScrolledWindow _checkWindowPlace;
  // The calls logged in this run, for the check window's dupes.
  callsign::CheckPartial _worked{{}};
  // The running run's check list, when it is assisted.
  std::shared_ptr<const callsign::CheckPartial> _checkList;
  // What the call history wrote into Exchange; the operator's own typing replaces it.
  std::string _preFilled;
  Gtk::Box _padRow{Gtk::ORIENTATION_HORIZONTAL, 16};
  Gtk::Grid _keys;
  Gtk::Button _keyTipsButton;
  struct KeyButton {
    contest_run::OperationEvent event;
    std::unique_ptr<Gtk::Button> button;
  };
  std::vector<KeyButton> _keyButtons;
  // Where the running QSO stands; none between runs.
  std::optional<contest_run::QsoStateKind> _qsoState;
  sigc::connection _refusalFlash;
  async::Subscription _control, _contestTypes, _bindings, _qsoStates, _running, _rows, _checkLists;
};

}  // namespace voxtrel::ui
