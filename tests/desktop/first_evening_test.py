# SPDX-License-Identifier: GPL-3.0-or-later
"""A contester's first evening in the real window: the Space he presses for the exchange after the program
has already moved there, in a CQ WW and an NAQP QSO, logged with no blank anywhere; the review that his
last keys of a run cannot close, walked and used from the keyboard alone; and RUN on a fresh profile
naming everything that is missing."""
import datetime
import json
import re
import sys
import time

import desktop_support
from desktop_support import (DesktopTest, Window, answers, current_state, find_accessible, named, rows_of, run, run_ids,
                             save_as, screenshot, wait_for, with_settings)

NAQP = {
    "setting_station_callsign": "K1ABC",
    "setting_contest_duration": 2,
    "setting_contest_id": "NAQP-SSB",
    "setting_station_exchange_NAQP-SSB": json.dumps({"values": {"name": "BOB", "stateProvince": "MA"}}),
}
CQ_WW = {"setting_station_callsign": "DL1ABC", "setting_contest_duration": 1, "setting_contest_id": "CQ-WW-SSB"}


def focused(ui):
    """(name, role name) of what has the keyboard focus."""
    node = find_accessible(ui.app, lambda n: n.getState().contains(ui.pyatspi.STATE_FOCUSED))
    return (node.name, node.getRoleName()) if node is not None else None


class FirstEvening(DesktopTest):
    def open_window(self, settings):
        voxtrel = self.start(prepare=with_settings(json.dumps(settings)))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)
        return voxtrel, ui

    def assert_focus(self, ui, name, role):
        self.assertTrue(wait_for(lambda: focused(ui) == (name, role), 5), focused(ui))

    def work_with_a_late_space(self, settings, shot):
        """Works one QSO, pressing Space for the exchange after the program has moved there itself; returns the
        run's id and the caller's (call, exchange)."""
        voxtrel, ui = self.open_window(settings)
        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Answer served"'), voxtrel.log[-3000:])
        run_id = run_ids(voxtrel.log)[-1]
        call, exchange = answers(voxtrel.log, run_id)[0]
        self.assertTrue(wait_for(lambda: current_state(voxtrel.log) in (None, "WaitingSubmitCall"), 15))
        ui.field("Call").queryComponent().grabFocus()
        run("xdotool", "type", "--delay", "30", call.lower())
        run("xdotool", "key", "Return")
        # The caller starts his exchange: the program moves to Exchange on its own, with the RST filled where
        # the contest has one.
        self.assertTrue(wait_for(lambda: focused(ui) == ("Exchange", "text"), 15), voxtrel.log[-2000:])
        self.assertEqual(ui.text_of(ui.field("RST")), "59" if settings is CQ_WW else "")
        # His own Space for the same move comes after it, and must not take him back to Call.
        run("xdotool", "key", "space")
        run("xdotool", "type", "--delay", "30", exchange)
        self.assertEqual(ui.text_of(ui.field("Call")), call)
        screenshot(shot)
        run("xdotool", "key", "Return")
        self.assertTrue(wait_for(lambda: len(rows_of(voxtrel, run_id)) == 1, 15), voxtrel.log[-2000:])
        ui.press("STOP")
        review = ui.find("Training review", ui.pyatspi.ROLE_ALERT)
        # Logged as it was sent, judged right, with no blank before or after.
        (logged_call, true_call, logged, sent), = rows_of(voxtrel, run_id)
        self.assertEqual((logged_call, logged), (true_call, sent))
        self.assertEqual(logged, logged.strip())
        ui.find(f"{call} · correct", root=review)
        target = voxtrel.home / "log.cbr"
        ui.press("Export Cabrillo", review)
        self.assertTrue(save_as(target, "Export Cabrillo log"))
        line = next(line for line in target.read_text().splitlines() if line.startswith("QSO:"))
        # The received exchange follows his call (and the report, where the contest has one), value by value;
        # a column the caller sends nothing for (an NAQP location outside North America) reads "DX".
        received = line.split()[line.split().index(logged_call, 6) + 1:]
        if received and received[0] == "59" and settings is CQ_WW:
            received = received[1:]
        # Numbers as the sponsor's template pads them (a CQ zone "5" is "05").
        unpadded = [value.lstrip("0") or "0" if value.isdigit() else value for value in received]
        self.assertEqual(unpadded[:len(logged.split())], [v.lstrip("0") or "0" if v.isdigit() else v
                                                          for v in logged.split()], line)
        return voxtrel, ui



class FirstEveningTest(FirstEvening):
    def test_a_space_after_the_programs_own_move_lands_in_exchange(self):
        self.work_with_a_late_space(CQ_WW, "cq-ww-late-space")
        self.work_with_a_late_space(NAQP, "naqp-late-space")

    def test_run_on_a_fresh_profile_names_all_that_is_missing(self):
        voxtrel, ui = self.open_window({"setting_contest_id": "ARRL-DX"})
        self.assertEqual(ui.text_of(ui.field("Duration (min)")), "10")
        ui.type_into("Callsign", "hello")
        ui.find("Not a call sign: use one such as K1ABC")
        ui.press("RUN")
        ui.find("Please enter a valid station callsign, such as K1ABC")
        self.assert_focus(ui, "Callsign", "text")
        ui.type_into("Callsign", "dl1abc")
        ui.press("RUN")
        ui.find("Please set Power")
        self.assert_focus(ui, "Power", "text")
        screenshot("run-names-what-is-missing")
        self.assertNotIn("Training started", voxtrel.log)

    def test_the_narrowest_window_gives_call_the_room_of_the_longest_call(self):
        import pyatspi
        voxtrel, ui = self.open_window(CQ_WW)
        run("xdotool", "windowsize", "--sync", ui.window, "1024", "700")
        run("xdotool", "windowmove", "--sync", ui.window, "0", "0")
        frame = find_accessible(ui.app, lambda n: n.getRole() == pyatspi.ROLE_FRAME)
        self.assertTrue(wait_for(lambda: frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width == 1024, 5),
                        frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width)
        call = ui.type_into("Call", "vp2v/w1abcd")
        screenshot("narrowest-window")

        def width(name):
            return ui.field(name).queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width
        # Thirteen characters of the field's font, and RST no wider than "599" needs.
        self.assertGreaterEqual(width("Call"), 13 * 8, width("Call"))
        self.assertLess(width("RST"), width("Call") / 2)
        self.assertEqual(ui.text_of(call), "VP2V/W1ABCD")
        # Every key of the pad says its key over its message.
        for key in ("F1", "F4", "F8"):
            button = find_accessible(ui.app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                     and (n.name or "").startswith(key + " "))
            self.assertIsNotNone(button, key)



# A whole minute's run: a test of its own, beside the others.
class EndOfRunTest(FirstEvening):
    def test_keys_typed_as_the_run_ends_leave_the_review_open_and_the_keyboard_works_it(self):
        import pyatspi
        voxtrel, ui = self.open_window(CQ_WW)
        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Training started"'), voxtrel.log[-3000:])
        ui.work_qsos(1)
        ui.field("Exchange").queryComponent().grabFocus()
        # The last seconds: he is still typing exchanges and Enter as the minute runs out, and goes on for most
        # of a second after it, in one stream of keys timed by xdotool from the run's own start in its log.
        started = re.search(r"^(\S+)Z INFO\s+contest\s+msg=\"Training started\"", voxtrel.log, re.M).group(1)
        ends_at = datetime.datetime.fromisoformat(started).replace(tzinfo=datetime.timezone.utc).timestamp() + 60
        self.assertTrue(wait_for(lambda: time.time() >= ends_at - 1.5, 70))
        run("xdotool", "key", "--delay", "40", *(["1", "4", "Return", "space", "Escape"] * 10))
        self.assertTrue(voxtrel.wait_log('msg="review takes keys"'), voxtrel.log[-3000:])
        review = ui.find("Training review", pyatspi.ROLE_ALERT)
        self.assertNotIn('msg="review closed"', voxtrel.log)
        self.assertTrue(review.getState().contains(pyatspi.STATE_SHOWING), "the keys of the run left it open")
        screenshot("review-after-the-last-keys")

        # Then the keyboard is the review's: it starts on Close, and Tab walks every control.
        self.assert_focus(ui, "Close", "push button")
        stops = []
        for _ in range(10):
            run("xdotool", "key", "Tab")
            self.assertTrue(wait_for(lambda: focused(ui) is not None, 2))
            stops.append(focused(ui))
            if stops[-1] == ("Close", "push button"):
                break
        screenshot("review-walked-by-tab")
        for stop in (("Export Cabrillo", "push button"), ("Export ADIF", "push button"), ("Export run", "push button"),
                     ("Replay this session", "push button"), ("Close", "push button")):
            self.assertIn(stop, stops)
        self.assertTrue(any(role == "list item" for _, role in stops), stops)
        # Export by keyboard, then Close.
        while focused(ui) != ("Export Cabrillo", "push button"):
            run("xdotool", "key", "Tab")
        run("xdotool", "key", "Return")
        target = voxtrel.home / "by-keyboard.cbr"
        self.assertTrue(save_as(target, "Export Cabrillo log"))
        self.assertIn("QSO:", target.read_text())
        run("xdotool", "windowfocus", "--sync", ui.window)
        self.assertTrue(wait_for(lambda: focused(ui) == ("Export Cabrillo", "push button"), 5), focused(ui))
        while focused(ui) != ("Close", "push button"):
            run("xdotool", "key", "Tab")
        run("xdotool", "key", "Return")
        self.assertTrue(ui.gone("Training review", pyatspi.ROLE_ALERT))


if __name__ == "__main__":
    desktop_support.main(sys.argv)
