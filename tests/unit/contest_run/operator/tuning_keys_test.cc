// SPDX-License-Identifier: GPL-3.0-or-later
// The keys that tune the radio and mark the band map: their defaults, what the operator binds, and which
// key events send them.
#include <gtest/gtest.h>

#include "contest_run/operator/key_bindings.h"
#include "contest_run/operator/tuning_keys.h"
#include "platform/json_file_preferences_store.h"
#include "platform/scripted_keyboard_hook.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::contest_run {
namespace {
using platform::LogicalKey;
using Actions = std::vector<TuningAction>;

class TuningKeysTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // Every key event of the hook turned into actions with the bindings stored now.
  void listen() {
    keys = tuningKeysFromSettings(settings);
    hooked = hook.listen([this](const platform::KeyEvent& event) {
      if (const auto action = tuningActionOf(event, keys)) heard.push_back(*action);
    });
  }
  Actions take() { return std::exchange(heard, {}); }

  voxtrel::testing::TempDir folder;
  std::unique_ptr<platform::JsonFilePreferencesStore> store =
      platform::JsonFilePreferencesStore::load(folder.path()).store;
  settings::AppSettings settings{*store};
  platform::ScriptedKeyboardHook hook;
  TuningKeyMap keys;
  async::Subscription hooked;
  Actions heard;
};

TEST_F(TuningKeysTest, TheDefaultKeysTuneJumpAndMarkAndNoOthersDo) {
  listen();
  hook.tap(LogicalKey::up);
  hook.tap(LogicalKey::down);
  hook.tap(LogicalKey::pageUp);
  hook.tap(LogicalKey::pageDown);
  hook.press(LogicalKey::control);
  hook.tap(LogicalKey::up);
  hook.tap(LogicalKey::down);
  hook.release(LogicalKey::control);
  hook.press(LogicalKey::alt);
  hook.tap(LogicalKey::letter, 'M');
  hook.release(LogicalKey::alt);
  EXPECT_EQ(take(), (Actions{TuningAction::stepUp, TuningAction::stepDown, TuningAction::kilohertzUp,
                             TuningAction::kilohertzDown, TuningAction::nextStationUp, TuningAction::nextStationDown,
                             TuningAction::mark}));

  // M typed into Call, Shift with an arrow, Ctrl with M: none of them is bound.
  hook.tap(LogicalKey::letter, 'M');
  hook.press(LogicalKey::shift);
  hook.tap(LogicalKey::up);
  hook.release(LogicalKey::shift);
  hook.press(LogicalKey::control);
  hook.tap(LogicalKey::letter, 'M');
  hook.release(LogicalKey::control);
  EXPECT_EQ(take(), Actions{});
}

TEST_F(TuningKeysTest, HoldingADialKeyTurnsOnButAMarkIsMadeOncePerPress) {
  listen();
  hook.press(LogicalKey::up);
  hook.repeat(LogicalKey::up);
  hook.repeat(LogicalKey::up);
  hook.release(LogicalKey::up);
  EXPECT_EQ(take(), (Actions{TuningAction::stepUp, TuningAction::stepUp, TuningAction::stepUp}));
  hook.press(LogicalKey::alt);
  hook.press(LogicalKey::letter, 'M');
  hook.repeat(LogicalKey::letter);
  hook.release(LogicalKey::letter, 'M');
  hook.release(LogicalKey::alt);
  EXPECT_EQ(take(), Actions{TuningAction::mark});
}

TEST_F(TuningKeysTest, BoundKeysReplaceTheDefaultsAndTwoActionsNeverShareOne) {
  TuningKeyBindings bindings = loadTuningKeyBindings(settings);
  EXPECT_EQ(bindings, (TuningKeyBindings{"Up", "Down", "Page Up", "Page Down", "Ctrl+Up", "Ctrl+Down", "Alt+M"}));
  // Every default is a chord the dialog offers.
  for (const auto& chord : bindings) {
    EXPECT_NE(std::find(tuningKeyNames().begin(), tuningKeyNames().end(), chord), tuningKeyNames().end()) << chord;
  }

  bindings[0] = "Shift+Up";
  bindings[1] = "Shift+Down";
  bindings[6] = "";
  ASSERT_TRUE(saveKeyBindings(settings, loadKeyBindings(settings), bindings));
  EXPECT_EQ(loadTuningKeyBindings(settings), bindings);
  listen();
  hook.tap(LogicalKey::up);
  hook.press(LogicalKey::shift);
  hook.tap(LogicalKey::up);
  hook.tap(LogicalKey::down);
  hook.release(LogicalKey::shift);
  hook.press(LogicalKey::alt);
  hook.tap(LogicalKey::letter, 'M');
  hook.release(LogicalKey::alt);
  EXPECT_EQ(take(), (Actions{TuningAction::stepUp, TuningAction::stepDown})) << "plain Up and Alt+M are free now";

  TuningKeyBindings clash = bindings;
  clash[2] = "Ctrl+Up";
  EXPECT_FALSE(saveKeyBindings(settings, loadKeyBindings(settings), clash));
  EXPECT_EQ(loadTuningKeyBindings(settings), bindings) << "nothing stored";

  // A name the dialog never offers, or a function key, leaves the default in place.
  settings.setKeyBindings({{"tune-up", "F1"}, {"tune-down", "Ctrl+W"}});
  EXPECT_EQ(loadTuningKeyBindings(settings)[0], "Up");
  EXPECT_EQ(loadTuningKeyBindings(settings)[1], "Down");
  // The function keys' own bindings are not touched by the tuning keys'.
  EXPECT_EQ(loadKeyBindings(settings)[0], "F1");
}

}  // namespace
}  // namespace voxtrel::contest_run
