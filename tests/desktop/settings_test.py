# SPDX-License-Identifier: GPL-3.0-or-later
"""The settings column, its three dialogs and the end-of-run review, used from a fresh profile as a person
would, read through the accessibility tree and checked against the stored settings file after each step.
Screenshots of each card and dialog are kept in the artefacts folder."""
import json
import sys

import desktop_support
from desktop_support import (DesktopTest, Window, find_accessible, named, past_session, run, run_ids, save_as,
                             screenshot, served_calls, stored, wait_for, with_settings)


class SettingsTest(DesktopTest):
    def test_settings_dialogs_review_and_replay_from_a_fresh_profile(self):
        import pyatspi
        voxtrel = self.start()
        self.assertTrue(voxtrel.wait_log('msg="application ready"'))
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)

        # Station callsign: upper-cased as typed, stored at once.
        ui.type_into("Callsign", "dl1abc")
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_station_callsign") == "DL1ABC", 5))
        self.assertEqual(ui.text_of(ui.field("Callsign")), "DL1ABC")

        # IARU HF: its exchange, and the ITU zone of DL filled from the callsign.
        ui.choose("Name", "IARU HF")
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_contest_id") == "IARU-HF", 5))
        exchanges = pyatspi.findAllDescendants(ui.app, named("Exchange", pyatspi.ROLE_TEXT))
        self.assertIn("59 ITU Zone", [ui.text_of(node) for node in exchanges])
        zone = ui.field("ITU Zone")
        self.assertEqual(ui.text_of(zone), "28")
        self.assertEqual(zone.description, "Default from callsign")
        screenshot("settings-contest-and-station")

        # 150 minutes: the notice, 120 in the field and in the store.
        duration = ui.type_into("Duration (min)", "150")
        ui.find("Max duration is 120 minutes")
        self.assertTrue(wait_for(lambda: ui.text_of(duration) == "120", 5))
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_contest_duration") == 120, 5))
        screenshot("settings-options")

        # Function keys: a key used twice is refused with nothing stored; CQ on F8 and NIL on F1 are kept.
        ui.press("Customize function keys")
        dialog = ui.find("Function keys", pyatspi.ROLE_DIALOG)
        ui.choose("TU", "F1", dialog)
        ui.press("Save", dialog)
        ui.find("Each command needs a different function key.")
        self.assertFalse(any(key.startswith("setting_key_binding_") for key in stored(voxtrel)))
        screenshot("dialog-function-keys")
        ui.choose("TU", "F3", dialog)
        ui.choose("CQ", "F8", dialog)
        ui.choose("NIL", "F1", dialog)
        ui.press("Save", dialog)
        self.assertTrue(ui.gone("Function keys", pyatspi.ROLE_DIALOG))
        # The dialog's bindings are stored in one write: the file never holds some of them without the rest.
        def bindings():
            kept = stored(voxtrel)
            return tuple(kept.get(f"setting_key_binding_{action}") for action in ("cq", "no-copy", "tu"))
        self.assertTrue(wait_for(lambda: bindings() == ("F8", "F1", "F3"), 5), bindings())
        ui.find("F8 CQ", pyatspi.ROLE_PUSH_BUTTON)
        ui.find("F1 NIL", pyatspi.ROLE_PUSH_BUTTON)

        # Practice seeds 42 and 7.
        ui.press("Practice seed")
        dialog = ui.find("Practice seed", pyatspi.ROLE_DIALOG)
        ui.type_into("Question seed", "42", dialog)
        ui.type_into("Audio seed", "7", dialog)
        screenshot("dialog-practice-seed")
        ui.press("Save", dialog)
        ui.find("Practice seed: 42, audio seed 7", pyatspi.ROLE_PUSH_BUTTON)
        # The file is written after the dialog closes: read once it holds them.
        def seeds():
            kept = stored(voxtrel)
            return [kept.get(key) for key in ("setting_question_seed", "setting_audio_seed",
                                              "setting_pending_question_seed", "setting_pending_audio_seed")]
        self.assertTrue(wait_for(lambda: seeds() == [42, 7, 42, 7], 5), seeds())
        ui.type_into("Duration (min)", "5")
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_contest_duration") == 5, 5))

        # A short contest, stopped, and its review.
        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Training started"'))
        first_run = ui.work_qsos(3)
        ui.press("STOP")
        review = ui.find("Training review", pyatspi.ROLE_ALERT)
        # Its heading is what it is named, and it is read as it is seen: the figures row by row.
        ui.find("Training review", pyatspi.ROLE_LABEL, root=review)
        ui.assert_read_in_order(review, ["Training review", "QSOs", "Accuracy", "Rate", "Claimed score",
                                         "Checked score", "Call errors", "Exchange errors", "Practice seed: 42",
                                         "QSO results", "Export Cabrillo", "Close"])
        # So is the score under the page: its headings, then each row.
        score = find_accessible(ui.app, lambda node: node.description == "Raw QSOs").parent
        ui.assert_read_in_order(score, ["Raw", "Verified", "QSOs", "Mult", "Score"])
        self.assertIsNone(find_accessible(review, named("Duplicates")))
        self.assertEqual(find_accessible(review, named("QSOs")).parent[1].name, "3")
        screenshot("review")
        # The QSO list is one stop of Tab, walked with the arrows.
        results = ui.find("QSO results", root=review)
        self.assertTrue(wait_for(lambda: ui.sensitive(ui.find("Close", pyatspi.ROLE_PUSH_BUTTON, review)), 10))
        results[0].queryComponent().grabFocus()
        self.assertTrue(wait_for(lambda: ui.focused_on(results[0]), 5))
        run("xdotool", "key", "Down")
        self.assertTrue(wait_for(lambda: ui.focused_on(results[1]), 5), ui.focused().name)
        run("xdotool", "key", "Tab")
        self.assertTrue(wait_for(lambda: (ui.focused().name, ui.focused().getRole()) ==
                                 ("Export Cabrillo", pyatspi.ROLE_PUSH_BUTTON), 5), ui.focused().name)
        history = stored(voxtrel)["setting_session_history"]
        self.assertEqual(json.loads(history[0])["runId"], first_run)

        # Replayed: the same callers, in the same order.
        ui.press("Replay this session", review)
        ui.find("Next session will replay practice seed 42.")
        self.assertTrue(ui.gone("Training review", pyatspi.ROLE_ALERT))
        self.assertEqual(stored(voxtrel).get("setting_pending_replay_run_id"), first_run)
        ui.press("RUN")
        self.assertTrue(wait_for(lambda: len(run_ids(voxtrel.log)) == 2, 10))
        self.assertIn('answerSource="recorded-replay"', voxtrel.log.split('msg="Training started"')[-1].splitlines()[0])
        # The window says what it is playing.
        ui.find_where(lambda node: (node.name or "").startswith("Replay of the session of "))
        second_run = ui.work_qsos(2)
        # The score is the new run's, not the last one's.
        raw_points = find_accessible(ui.app, lambda node: node.description == "Raw QSOs")
        self.assertTrue(wait_for(lambda: raw_points.name == "2", 5), raw_points.name)
        first_calls, second_calls = served_calls(voxtrel.log, first_run), served_calls(voxtrel.log, second_run)
        self.assertEqual(second_calls, first_calls[:len(second_calls)])
        self.assertGreaterEqual(len(second_calls), 2)

        # During the run: what shapes a run is locked, the rest still works.
        for name, role in (("Name", pyatspi.ROLE_COMBO_BOX), ("Callsign", pyatspi.ROLE_TEXT),
                           ("ITU Zone", pyatspi.ROLE_TEXT), ("Training mode", pyatspi.ROLE_COMBO_BOX),
                           ("Duration (min)", pyatspi.ROLE_TEXT), ("Difficulty", pyatspi.ROLE_COMBO_BOX),
                           ("Phonetics", pyatspi.ROLE_COMBO_BOX), ("Volume", pyatspi.ROLE_SLIDER),
                           ("Customize function keys", pyatspi.ROLE_PUSH_BUTTON),
                           ("Practice seed: 42, audio seed 7", pyatspi.ROLE_PUSH_BUTTON)):
            self.assertFalse(ui.sensitive(ui.find(name, role)), f"{name} is locked during a run")
        for name in ("Review past sessions", "Verbose logging", "Copy diagnostics", "Export logs"):
            self.assertTrue(ui.sensitive(ui.find(name)), f"{name} works during a run")
        screenshot("settings-locked-during-run")

        # A past session picked during the run is for the next run; this one goes on and STOP stops it.
        ui.press("Review past sessions")
        dialog = ui.find("Past sessions", pyatspi.ROLE_DIALOG)
        entry = ui.find_ending(", IARU HF, 100.0 percent accuracy", root=dialog)
        screenshot("dialog-past-sessions")
        # The whole history leaves as CSV: a header and the one finished run.
        target = voxtrel.home / "history.csv"
        ui.press("Export CSV", dialog)
        self.assertTrue(save_as(target, "Export history"), "the file was written where the save dialog was told")
        csv_lines = target.read_text().splitlines()
        self.assertEqual(len(csv_lines), 2, csv_lines)
        self.assertTrue(csv_lines[1].endswith(",stopped"), csv_lines)
        dialog = ui.find("Past sessions", pyatspi.ROLE_DIALOG)
        entry.queryComponent().grabFocus()
        run("xdotool", "key", "Return")
        ui.find("Next session will replay practice seed 42.")
        self.assertTrue(ui.gone("Past sessions", pyatspi.ROLE_DIALOG))
        self.assertEqual(stored(voxtrel).get("setting_pending_replay_run_id"), first_run)
        ui.work_qsos(1)
        ui.press("STOP")
        self.assertTrue(wait_for(lambda: voxtrel.log.count('msg="Training stopped"') == 2, 5))
        ui.find("Training review", pyatspi.ROLE_ALERT)
        ui.press("Close", ui.find("Training review", pyatspi.ROLE_ALERT))
        self.assertTrue(ui.gone("Training review", pyatspi.ROLE_ALERT))
        self.assertTrue(ui.sensitive(ui.find("Name", pyatspi.ROLE_COMBO_BOX)))

        # Both seeds cleared and saved: the replay picked is given up, and the next run is an ordinary one.
        ui.press("Practice seed: 42, audio seed 7")
        dialog = ui.find("Practice seed", pyatspi.ROLE_DIALOG)
        ui.type_into("Question seed", "", dialog)
        ui.type_into("Audio seed", "", dialog)
        ui.press("Save", dialog)
        ui.find("Practice seed", pyatspi.ROLE_PUSH_BUTTON)
        self.assertIsNone(stored(voxtrel).get("setting_pending_replay_run_id"))
        ui.press("RUN")
        self.assertTrue(wait_for(lambda: len(run_ids(voxtrel.log)) == 3, 10))
        self.assertIn('answerSource="live"', voxtrel.log.split('msg="Training started"')[-1].splitlines()[0])
        ui.find("STOP", pyatspi.ROLE_PUSH_BUTTON)
        self.assertIsNone(find_accessible(ui.app, lambda node: (node.name or "").startswith("Replay of")))
        ui.press("STOP")
        ui.press("Close", ui.find("Training review", pyatspi.ROLE_ALERT))
        # Past sessions tell the replay from the others, in the Options card's words.
        ui.press("Review past sessions")
        dialog = ui.find("Past sessions", pyatspi.ROLE_DIALOG)
        ui.find_ending(", IARU HF, replay, 100.0 percent accuracy", root=dialog)
        ui.find_ending(" · IARU HF · Run · Standard · replay", root=dialog)
        screenshot("past-sessions-with-a-replay")
        run("xdotool", "key", "Escape")
        self.assertTrue(ui.gone("Past sessions", pyatspi.ROLE_DIALOG))

    def test_stop_works_when_a_history_pick_during_the_run_leaves_the_settings_incomplete(self):
        import pyatspi
        past = past_session("arrl-run", "ARRL-DX", "ARRL DX", "2026-12-14T10:00:00.000Z", "2026-12-14T10:10:00.000Z")
        profile = {"setting_station_callsign": "DL1ABC", "setting_contest_duration": 5, "setting_session_history": [past]}
        voxtrel = self.start(prepare=with_settings(json.dumps(profile)))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'))
        ui = Window(self, voxtrel)
        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Training started"'))
        ui.press("Review past sessions")
        dialog = ui.find("Past sessions", pyatspi.ROLE_DIALOG)
        entry = ui.find_ending(", ARRL DX, 100.0 percent accuracy", root=dialog)
        entry.queryComponent().grabFocus()
        run("xdotool", "key", "Return")
        ui.find("Next session will replay practice seed 5.")
        # The stored contest is now ARRL DX, where a DX station must give its power: the next start would
        # be refused, but the run going on is CQ WPX's and STOP ends it.
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_contest_id") == "ARRL-DX", 5))
        self.assertTrue(ui.sensitive(ui.find("STOP", pyatspi.ROLE_PUSH_BUTTON)))
        ui.press("STOP")
        self.assertTrue(voxtrel.wait_log('msg="Training stopped"'))
        ui.press("Close", ui.find("Training review", pyatspi.ROLE_ALERT))
        # The cards follow the store: the Contest card shows ARRL DX and the Station card asks for the power.
        exchanges = pyatspi.findAllDescendants(ui.app, named("Exchange", pyatspi.ROLE_TEXT))
        self.assertIn("59 State/Province (W/VE) / 59 Power (DX)", [ui.text_of(node) for node in exchanges])
        ui.find("Power", pyatspi.ROLE_TEXT)
        ui.press("RUN")
        ui.find("Please set Power")

    def test_volume_verbose_logging_on_air_sound_and_diagnostics_from_the_cards(self):
        import pyatspi
        voxtrel = self.start(prepare=with_settings('{"setting_station_callsign": "DL1ABC"}'))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'))
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)
        # The slider moves in tenths from the keyboard and says its value in percent.
        slider = ui.find("Volume", pyatspi.ROLE_SLIDER)
        self.assertEqual(slider.description, "100 percent")
        slider.queryComponent().grabFocus()
        run("xdotool", "key", "Right")
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_audio_volume") == 1.1, 5))
        self.assertEqual(slider.description, "110 percent")
        run("xdotool", "key", "--delay", "50", "Right", "Right", "Right")
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_audio_volume") == 1.2, 5), "clamped at 1.2")
        # Clearing the duration stores 0, and RUN says so.
        ui.type_into("Duration (min)", "")
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_contest_duration") == 0, 5))
        ui.press("RUN")
        ui.find("Duration must be set and greater than 0")
        # Verbose logging switches the log at once and is stored.
        switch = ui.find("Verbose logging", pyatspi.ROLE_TOGGLE_BUTTON)
        switch.queryComponent().grabFocus()
        run("xdotool", "key", "space")
        self.assertTrue(voxtrel.wait_log('msg="log level updated" verbose=true'), voxtrel.log[-1500:])
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_verbose_logging") is True, 5))
        # On-air sound, the voices of the world, lifelike callers and the assisted category are off until
        # switched on, and stored; the last two's switches say what they do.
        for name, key, says in (("On-air sound", "setting_on_air_sound", None),
                                ("Voices of the world", "setting_world_voices", None),
                                ("Lifelike callers", "setting_lifelike_callers", "give up"),
                                ("Assisted: check window and pre-fill", "setting_assisted", "call history")):
            switch = ui.find(name, pyatspi.ROLE_TOGGLE_BUTTON)
            if says:
                self.assertIn(says, switch.description)
            self.assertIsNone(stored(voxtrel).get(key))
            switch.queryComponent().grabFocus()
            run("xdotool", "key", "space")
            self.assertTrue(wait_for(lambda: stored(voxtrel).get(key) is True, 5), key)
        ui.press("Copy diagnostics")
        clipboard = wait_for(lambda: run("xclip", "-o", "-selection", "clipboard"), 10)
        self.assertTrue(clipboard.startswith("Voxtrel diagnostic summary"), clipboard[:200])
        ui.find("Diagnostics copied")
        screenshot("settings-diagnostics")
        # Results opens with the keyboard on a named control, and is read as it is seen.
        ui.press("Results")
        dialog = ui.find("Results", pyatspi.ROLE_DIALOG, timeout=10)
        self.assertTrue(wait_for(lambda: ui.focused() is not None and ui.focused().name == "Import files", 5))
        ui.assert_read_in_order(dialog, ["No run files imported yet.", "Import files", "Import folder", "Close"])
        intro = ui.reading_order(dialog)[0:2]
        self.assertTrue(any(name.startswith("Import the run files others shared") for name in intro), intro)
        run("xdotool", "key", "Escape")
        self.assertTrue(ui.gone("Results", pyatspi.ROLE_DIALOG))


if __name__ == "__main__":
    desktop_support.main(sys.argv)
