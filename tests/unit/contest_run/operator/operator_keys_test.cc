// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "contest_run/shared/contest_input_handler.h"
#include "contest_run/operator/key_event_handler.h"
#include "platform/json_file_preferences_store.h"
#include "platform/scripted_keyboard_hook.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {
using platform::LogicalKey;
using Events = std::vector<OperationEvent>;

class OperatorKeysTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  void start(FunctionKeyMap keys = defaultFunctionKeysMap()) {
    handler = std::make_unique<KeyEventHandler>(std::move(keys));
    hooked = hook.listen([this](const platform::KeyEvent& event) { handler->onKeyEvent(event); });
    heard = handler->listenCommands([this](OperationEvent event) { events.push_back(event); });
    switched = handler->inputAreaEventStream().listen([this](InputAreaEvent) { ++switches; });
  }
  // What the listeners heard by the next loop turn, then forgotten.
  Events take() {
    loop.runUntilIdle();
    return std::exchange(events, {});
  }

  platform::ScriptedKeyboardHook hook;
  std::unique_ptr<KeyEventHandler> handler;
  async::Subscription hooked, heard, switched;
  Events events;
  int switches = 0;
};

TEST_F(OperatorKeysTest, BindingsComeFromTheSettingsWithTheDefaultsAsFallback) {
  voxtrel::testing::TempDir folder;
  auto store = platform::JsonFilePreferencesStore::load(folder.path()).store;
  settings::AppSettings settings(*store);
  EXPECT_EQ(functionKeysFromSettings(settings), defaultFunctionKeysMap());

  settings.setKeyBindings({
      {"cq", "F13"},      // names no key: CQ has none
      {"tu", "F2"},       // shares F2 with the exchange, and comes later
      {"no-copy", "f8"},  // names are case-sensitive
  });
  const FunctionKeyMap expected{
      {LogicalKey::f2, OperationEvent::tu},      {LogicalKey::f4, OperationEvent::myCall},
      {LogicalKey::f5, OperationEvent::hisCall}, {LogicalKey::f6, OperationEvent::b4},
      {LogicalKey::f7, OperationEvent::agn},     {LogicalKey::f9, OperationEvent::askExchange},
      {LogicalKey::f10, OperationEvent::askCall}};
  EXPECT_EQ(functionKeysFromSettings(settings), expected);

  for (const auto& action : kOperationActions) settings.setKeyBindings({{std::string(action.id), "Tab"}});
  EXPECT_EQ(functionKeysFromSettings(settings), defaultFunctionKeysMap());
}

TEST_F(OperatorKeysTest, AFunctionKeySendsOncePerPressAndNotWhileAnotherIsHeld) {
  start();
  hook.press(LogicalKey::f1);
  hook.repeat(LogicalKey::f1);
  hook.press(LogicalKey::f2);
  EXPECT_EQ(take(), Events{OperationEvent::cq});
  hook.release(LogicalKey::f2);
  hook.release(LogicalKey::f1);
  hook.tap(LogicalKey::f2);
  hook.tap(LogicalKey::f11);  // bound to nothing
  EXPECT_EQ(take(), Events{OperationEvent::exch});
  // Shift does not stop a function key.
  hook.press(LogicalKey::shift);
  hook.tap(LogicalKey::f8);
  hook.release(LogicalKey::shift);
  EXPECT_EQ(take(), Events{OperationEvent::nil});
}

TEST_F(OperatorKeysTest, EnterEscapeSemicolonAndSpaceWorkOnlyAlone) {
  start();
  hook.tap(LogicalKey::enter);
  hook.tap(LogicalKey::escape);
  hook.tap(LogicalKey::semicolon);
  hook.tap(LogicalKey::space);
  EXPECT_EQ(take(), (Events{OperationEvent::submit, OperationEvent::cancel, OperationEvent::hisCallAndMyExchange}));
  EXPECT_EQ(switches, 1);

  struct Case {
    LogicalKey modifier;
    LogicalKey key;
  };
  for (const auto& c : {Case{LogicalKey::shift, LogicalKey::enter}, Case{LogicalKey::control, LogicalKey::space},
                        Case{LogicalKey::alt, LogicalKey::semicolon}, Case{LogicalKey::super, LogicalKey::escape},
                        Case{LogicalKey::control, LogicalKey::semicolon}}) {
    hook.press(c.modifier);
    hook.tap(c.key);
    hook.release(c.modifier);
  }
  // Another key held down spoils them too.
  hook.press(LogicalKey::letter, 'K');
  hook.tap(LogicalKey::enter);
  hook.release(LogicalKey::letter, 'K');
  EXPECT_EQ(take(), Events{});
  EXPECT_EQ(switches, 1);

  // Where ";" is a shifted key, Shift alone does not spoil it.
  hook.press(LogicalKey::shift);
  hook.tap(LogicalKey::semicolon);
  hook.release(LogicalKey::shift);
  EXPECT_EQ(take(), Events{OperationEvent::hisCallAndMyExchange});
}

TEST_F(OperatorKeysTest, KeysHeldWhenTheWindowLosesTheKeyboardAreForgotten) {
  start();
  hook.press(LogicalKey::f1);
  hook.press(LogicalKey::letter, 'A');
  hook.loseFocus();  // both are released in another window, unseen here
  hook.tap(LogicalKey::enter);
  hook.tap(LogicalKey::f3);
  EXPECT_EQ(take(), (Events{OperationEvent::cq, OperationEvent::submit, OperationEvent::tu}));
}

// A command is taken as its key goes down, before the next key is read: the keys typed after Enter
// find the fields as Enter left them. Space reaches the focused field first, and its switch comes after.
TEST_F(OperatorKeysTest, ACommandIsHeardAsItsKeyGoesDownAndSpaceOnceTheFieldHasIt) {
  start();
  hook.press(LogicalKey::enter);
  EXPECT_EQ(events, Events{OperationEvent::submit});
  hook.release(LogicalKey::enter);
  hook.tap(LogicalKey::f1);
  EXPECT_EQ(events, (Events{OperationEvent::submit, OperationEvent::cq}));
  hook.tap(LogicalKey::space);
  EXPECT_EQ(switches, 0);
  loop.runUntilIdle();
  EXPECT_EQ(switches, 1);
}

// Alt-W wipes the QSO being typed, with Alt alone held; W alone is a letter of a call.
TEST_F(OperatorKeysTest, AltWWipesAndOnlyWithAltAlone) {
  start();
  struct Case {
    std::vector<LogicalKey> held;
    char letter;
    Events expected;
  };
  const std::vector<Case> cases{
      {{LogicalKey::alt}, 'W', {OperationEvent::wipe}},
      {{}, 'W', {}},
      {{LogicalKey::alt}, 'Q', {}},
      {{LogicalKey::alt, LogicalKey::control}, 'W', {}},
      {{LogicalKey::alt, LogicalKey::shift}, 'W', {}},
      {{LogicalKey::control}, 'W', {}},
  };
  for (const auto& [held, letter, expected] : cases) {
    for (const LogicalKey key : held) hook.press(key);
    hook.tap(LogicalKey::letter, letter);
    for (const LogicalKey key : held) hook.release(key);
    EXPECT_EQ(take(), expected) << letter << " with " << held.size() << " held";
  }
}

TEST_F(OperatorKeysTest, InputHandlerCodesWaitForTheInputAreaInOrder) {
  ContestInputHandler input;
  input.hisCall = "DL1ABC";
  input.exchange = "14";
  input.onRstFilled();
  EXPECT_TRUE(input.isRstFilled);
  input.onSwitchCallsignAndExchange();
  input.clear();
  EXPECT_EQ(input.hisCall, "");
  EXPECT_EQ(input.exchange, "");
  EXPECT_FALSE(input.isRstFilled);
  loop.runUntilIdle();
  std::vector<InputControl> codes;
  auto area = input.inputControlStream().listen([&](InputControl code) { codes.push_back(code); });
  loop.runUntilIdle();
  EXPECT_EQ(codes, (std::vector<InputControl>{InputControl::rstFilled, InputControl::switchCallsignAndExchange,
                                              InputControl::clear}));
}

// F1 to F10 send the actions' commands in the order the function-key pad lists the actions, and each
// action names its key as its default.
TEST_F(OperatorKeysTest, TheDefaultKeysSendTheActionsInTheirOrder) {
  start();
  const std::array keys{LogicalKey::f1, LogicalKey::f2, LogicalKey::f3, LogicalKey::f4, LogicalKey::f5,
                        LogicalKey::f6, LogicalKey::f7, LogicalKey::f8, LogicalKey::f9, LogicalKey::f10};
  Events expected;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(kOperationActions[i].defaultKey, "F" + std::to_string(i + 1));
    expected.push_back(operationEvent(kOperationActions[i].value));
    hook.tap(keys[i]);
  }
  const Events sent = take();
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(sent, (Events{OperationEvent::cq, OperationEvent::exch, OperationEvent::tu, OperationEvent::myCall,
                          OperationEvent::hisCall, OperationEvent::b4, OperationEvent::agn, OperationEvent::nil,
                          OperationEvent::askExchange, OperationEvent::askCall}));
}

}  // namespace
}  // namespace voxtrel::contest_run
