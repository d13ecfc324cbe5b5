# SPDX-License-Identifier: GPL-3.0-or-later
"""An assisted run in the real window: the check window under the Call field follows a partial call and
says "Unique" for a call no list holds, read through the accessibility tree; a QSO logged with the wrong
pre-fill the call history wrote into Exchange comes back in the review as "pre-fill left wrong"."""
import json
import sys

import desktop_support
from desktop_support import (DesktopTest, Window, answers, current_state, open_file, rows_of, run, run_ids, screenshot,
                             wait_for, with_settings)

ASSISTED = {
    "setting_station_callsign": "DL1ABC",
    "setting_contest_duration": 4,
    "setting_contest_id": "CQ-WW-SSB",
    "setting_difficulty": "advanced",
    "setting_assisted": True,
    "setting_question_seed": 3,
    "setting_lock_question_seed": True,
}


class AssistedTest(DesktopTest):
    def test_the_check_window_follows_the_call_and_a_wrong_pre_fill_left_in_the_log_is_taught(self):
        import pyatspi
        voxtrel = self.start(prepare=with_settings(json.dumps(ASSISTED)))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)
        # Between runs there is nothing to check against: no check window, not even its caption.
        self.assertTrue(ui.gone("Check window"))
        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Answer served"'), voxtrel.log[-3000:])
        run_id = run_ids(voxtrel.log)[-1]
        panel = ui.find("Check window")

        def shown():
            return [panel.getChildAtIndex(k).name for k in range(1, panel.childCount)]

        # A partial call: the list's calls that hold it, and what a screen reader hears of them.
        call, _ = answers(voxtrel.log, run_id)[0]
        partial = call[1:4]
        ui.field("Call").queryComponent().grabFocus()
        run("xdotool", "type", "--delay", "40", partial.lower())
        self.assertTrue(wait_for(lambda: len(shown()) > 0 and panel.description.endswith(shown()[0]), 5),
                        (shown(), panel.description))
        entries = shown()
        self.assertTrue(all(partial in entry.split()[0] for entry in entries if "one away" not in entry), entries)
        self.assertEqual(panel.description, f"{len(entries)} call{'s' if len(entries) > 1 else ''}, first {entries[0]}")
        screenshot("check-window-partial")
        # A call no list holds.
        run("xdotool", "key", "ctrl+a", "BackSpace")
        run("xdotool", "type", "--delay", "40", "q9qqq")
        self.assertTrue(wait_for(lambda: shown() == ["Unique"], 5), shown())
        self.assertEqual(panel.description, "Unique")
        screenshot("check-window-unique")
        run("xdotool", "key", "ctrl+a", "BackSpace")
        self.assertFalse(ui.focused_on(ui.find("Check window")), "the check window never takes the focus")

        # QSO after QSO, Enter logs what the call history wrote, until it wrote the wrong zone.
        exchange_field = ui.find_where(lambda n: n.name == "Exchange" and n.getRole() == pyatspi.ROLE_TEXT
                                       and n.getState().contains(pyatspi.STATE_EDITABLE))
        wrong = None
        for done in range(14):
            self.assertTrue(wait_for(lambda: len(answers(voxtrel.log, run_id)) > done, 20), voxtrel.log[-2000:])
            call, exchange = answers(voxtrel.log, run_id)[done]
            self.assertTrue(wait_for(lambda: current_state(voxtrel.log) in (None, "WaitingSubmitCall"), 15))
            ui.field("Call").queryComponent().grabFocus()
            run("xdotool", "key", "ctrl+a", "BackSpace")
            run("xdotool", "type", "--delay", "30", call.lower())
            run("xdotool", "key", "Return")
            self.assertTrue(wait_for(lambda: ui.focused_on(exchange_field) and ui.text_of(exchange_field), 15),
                            voxtrel.log[-2000:])
            filled = ui.text_of(exchange_field)
            self.assertEqual(exchange_field.description, "Pre-filled from the call history")
            if filled != exchange:
                wrong = (call, filled, exchange)
                screenshot("pre-fill-wrong")
            run("xdotool", "key", "Return")
            self.assertTrue(wait_for(lambda: len(rows_of(voxtrel, run_id)) > done, 20), voxtrel.log[-2000:])
            if wrong:
                break
        self.assertIsNotNone(wrong, "one of the pre-fills was wrong")
        ui.press("STOP")
        review = ui.find("Training review", pyatspi.ROLE_ALERT)
        told = f"{wrong[0]} pre-fill left wrong"
        line = wait_for(lambda: desktop_support.find_accessible(review, lambda n: told in n.name), 10)
        self.assertIsNotNone(line, told)
        self.assertTrue(line.name.startswith("Assisted: "), line.name)
        screenshot("review-pre-fill-left-wrong")
        # The log holds what the history wrote, against what he sent.
        logged = {row[0]: row for row in rows_of(voxtrel, run_id)}
        self.assertEqual(logged[wrong[0]][2:], (wrong[1], wrong[2]))

    def test_a_master_scp_chosen_in_options_is_where_the_callers_and_the_check_window_come_from(self):
        import pyatspi
        voxtrel = self.start(prepare=with_settings(json.dumps(ASSISTED)))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)
        calls = [f"W1{a}{b}X" for a in "ABCDEFGH" for b in "ABCDE"]
        chosen = voxtrel.home / "season.scp"
        chosen.write_text("# my season's list\n" + "\n".join(calls) + "\n")
        ui.press("Check list (MASTER.SCP)")
        self.assertTrue(open_file(chosen, "Choose a MASTER.SCP"))
        screenshot("check-list-chosen")
        ui.find("Check list in place", timeout=10)
        placed = voxtrel.home / "config" / "com.voxtrel.app" / "scp" / "MASTER.SCP"
        self.assertEqual(placed.read_text(), chosen.read_text())
        # A file that is no list is refused and leaves the one in place as it was.
        (voxtrel.home / "notes.txt").write_text("# nothing here\n")
        ui.press("Check list (MASTER.SCP)")
        self.assertTrue(open_file(voxtrel.home / "notes.txt", "Choose a MASTER.SCP"))
        ui.find("File not used", timeout=10)
        self.assertEqual(placed.read_text(), chosen.read_text())

        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Answer served"'), voxtrel.log[-3000:])
        run_id = run_ids(voxtrel.log)[-1]
        call, _ = answers(voxtrel.log, run_id)[0]
        self.assertIn(call, calls)
        panel = ui.find("Check window")
        ui.field("Call").queryComponent().grabFocus()
        run("xdotool", "type", "--delay", "40", "w1a")
        self.assertTrue(wait_for(lambda: panel.description == "5 calls, first W1AAX", 5), panel.description)
        screenshot("check-window-own-list")


if __name__ == "__main__":
    desktop_support.main(sys.argv)
