# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole band in the real window: "The whole band" switched on in Options brings the radio's frequency
and the band map beside the log; Up, Down, Page Up and Page Down, the mouse wheel over the frequency and a
frequency typed into Call tune the radio, Alt+M marks the station in Call, Ctrl+Up and Ctrl+Down jump along
the band map; a station pounced with Enter and with F4 is found in the log and on the band map, all read
through the accessibility tree; then again with assistance, where the cluster's spots come onto the map."""
import json
import sqlite3
import sys

import desktop_support
from desktop_support import (DesktopTest, Window, find_accessible, rows_of, run, run_ids, screenshot, stored, wait_for,
                             with_settings)

SEARCH_AND_POUNCE = {
    "setting_station_callsign": "DL1ABC",
    "setting_contest_duration": 5,
    "setting_contest_id": "CQ-WPX",
    "setting_contest_mode": "search-and-pounce",
    "setting_difficulty": "beginner",
    "setting_question_seed": 5,
    "setting_lock_question_seed": True,
}


def typed_at_once(text):
    """Keys as fast as xdotool presses them, in one go; a newline is Enter."""
    names = {"\n": "Return", " ": "space", "/": "slash", ".": "period"}
    run("xdotool", "key", "--delay", "12", *(names.get(c, c) for c in text))


def khz(text):
    """The hertz of a spoken frequency ("14205.50 kHz")."""
    return round(float(text.split()[0]) * 1000)


class BandTest(DesktopTest):
    def frequency(self, ui):
        """The radio's display, not its caption of the same name."""
        return ui.find_where(lambda n: n.name == "Frequency" and n.description.endswith(" kHz"))

    def tuned(self, ui):
        return khz(self.frequency(ui).description)

    def tunes_to(self, ui, hz):
        self.assertTrue(wait_for(lambda: self.tuned(ui) == hz, 5), (self.tuned(ui), hz))

    def band_map(self, ui):
        """What a screen reader hears of each line of the band map, top to bottom."""
        import pyatspi
        panel = ui.find_where(lambda n: n.name == "Band map" and n.getRole() != pyatspi.ROLE_LABEL)
        return [line.name for line in pyatspi.findAllDescendants(panel, lambda n: n.getRole() == pyatspi.ROLE_LABEL)
                if line.name != "Band map"]

    def test_tuning_marking_and_pouncing_on_the_whole_band_with_and_without_assistance(self):
        import pyatspi
        voxtrel = self.start(prepare=with_settings(json.dumps(SEARCH_AND_POUNCE)))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)
        # Off by default: no radio and no band map beside the log.
        switch = ui.find("The whole band", pyatspi.ROLE_TOGGLE_BUTTON)
        self.assertFalse(switch.getState().contains(pyatspi.STATE_CHECKED))
        self.assertIsNone(find_accessible(ui.app, lambda n: n.name == "Frequency" and n.getState().contains(
            pyatspi.STATE_SHOWING)))
        self.assertIsNone(find_accessible(ui.app, lambda n: n.name == "Band map" and n.getState().contains(
            pyatspi.STATE_SHOWING)))
        switch.queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_whole_band") is True, 5), stored(voxtrel))

        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Training started"'), voxtrel.log[-3000:])
        run_id = run_ids(voxtrel.log)[-1]
        start = self.tuned(ui)
        self.assertTrue(14_150_000 <= start <= 14_350_000, start)
        shown = self.frequency(ui)
        self.assertEqual(shown.queryText().getText(0, -1), f"{start // 1_000_000}.{start // 1000 % 1000:03}."
                         f"{start % 1000 // 10:02}")
        screenshot("band-run-started")

        # The keyboard reference names the dial's keys as bound, on the whole band.
        ui.press("Keyboard reference")
        tips = ui.find("Keyboard reference dialog")
        for text in ("Tune up 50 Hz", "Page Up", "Next station down", "Alt+M"):
            self.assertIsNotNone(find_accessible(tips, lambda n, text=text: n.name == text), text)
        run("xdotool", "key", "Escape")
        self.assertTrue(ui.gone("Keyboard reference dialog"))

        # The dial from the keyboard; the keys tune instead of moving between the fields.
        call = ui.field("Call")
        call.queryComponent().grabFocus()
        for key, step in (("Up", 50), ("Up", 50), ("Down", -50), ("Page_Up", 1000), ("Page_Down", -1000)):
            before = self.tuned(ui)
            run("xdotool", "key", key)
            self.tunes_to(ui, before + step)
            self.assertTrue(ui.focused_on(call), f"{key} leaves the keyboard in Call")
        self.assertEqual(self.tuned(ui), start + 50)

        # The wheel over the frequency turns the dial a step a notch.
        x, y, width, height = shown.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        run("xdotool", "mousemove", str(x + width // 2), str(y + height // 2))
        run("xdotool", "click", "4")
        self.tunes_to(ui, start + 100)
        run("xdotool", "click", "5", "click", "5")
        self.tunes_to(ui, start)

        # A frequency typed in kilohertz into Call, and Enter: the radio goes there and Call is empty again.
        typed_at_once("14250.5\n")
        self.tunes_to(ui, 14_250_500)
        self.assertTrue(wait_for(lambda: ui.text_of(call) == "", 5), ui.text_of(call))
        screenshot("band-run-typed-frequency")

        # Alt+M marks the station in Call at the radio's frequency; Ctrl+Down and Ctrl+Up jump to the next
        # station the map holds below and above.
        typed_at_once("k1mrk")
        run("xdotool", "key", "alt+m")
        self.assertTrue(wait_for(lambda: "14250.5 kHz K1MRK marked, tuned" in self.band_map(ui), 5), self.band_map(ui))
        run("xdotool", "key", "ctrl+a", "BackSpace")
        typed_at_once("14240\n")
        self.tunes_to(ui, 14_240_000)
        self.assertIn("14250.5 kHz K1MRK marked", self.band_map(ui))
        run("xdotool", "key", "ctrl+Down")
        self.assertEqual(self.tuned(ui), 14_240_000, "nothing on the map below")
        run("xdotool", "key", "ctrl+Up")
        self.tunes_to(ui, 14_250_500)
        screenshot("band-run-marked")
        ui.press("STOP")
        ui.press("Close", ui.find("Training review", pyatspi.ROLE_ALERT, timeout=15))

        # The same seeds give the same band: the runners on as the last run opened are on again, where he heard
        # them then. One is pounced with Enter, which sends his own call first, another with F4.
        first = self.runners_at_start(voxtrel, run_id)
        self.assertGreaterEqual(len(first), 2, first)
        ui.press("RUN")
        self.assertTrue(wait_for(lambda: len(run_ids(voxtrel.log)) == 2, 15), voxtrel.log[-3000:])
        run_id = run_ids(voxtrel.log)[-1]
        self.assertTrue(wait_for(lambda: len(self.band_map(ui)) == 1, 5), "a new run starts with a band map of its own")
        for done, ((runner, hz), key) in enumerate(zip(first, ("Return", "F4"))):
            ui.field("Call").queryComponent().grabFocus()
            typed_at_once(f"{hz // 1000}.{hz % 1000 // 100}\n")
            self.tunes_to(ui, hz)
            self.pounce(ui, voxtrel, run_id, done, runner, key)
            spoken = f"{hz / 1000:.1f} kHz {runner} worked, tuned"
            self.assertTrue(wait_for(lambda: spoken in self.band_map(ui), 5), (spoken, self.band_map(ui)))
        screenshot("band-run-pounced")
        ui.press("STOP")
        review = ui.find("Training review", pyatspi.ROLE_ALERT, timeout=15)
        told = wait_for(lambda: find_accessible(review, lambda n: n.name.startswith("The band: S&P ")), 5)
        self.assertIsNotNone(told)
        self.assertRegex(told.name, r"\d+ calls? into pile-ups, \d+ answered")
        at_end = find_accessible(review, lambda n: n.name.startswith("Band map at the end: "))
        self.assertIsNotNone(at_end)
        self.assertIn(f"{first[1][1] / 1000:.1f} {first[1][0]} worked", at_end.name)
        screenshot("band-run-review")
        ui.press("Close", review)

        # Assisted, with the dial's small step moved to Shift+Up: Up is the fields' again, and the cluster's
        # spots come onto the map, to be jumped to and pounced.
        ui.press("Customize function keys")
        dialog = ui.find("Function keys", pyatspi.ROLE_DIALOG)
        ui.choose("Tune up 50 Hz", "Shift+Up", dialog)
        ui.press("Save", dialog)
        self.assertTrue(ui.gone("Function keys", pyatspi.ROLE_DIALOG))
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_key_binding_tune-up") == "Shift+Up", 5))
        ui.find("Assisted: check window and pre-fill", pyatspi.ROLE_TOGGLE_BUTTON).queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_assisted") is True, 5))
        ui.press("RUN")
        self.assertTrue(wait_for(lambda: len(run_ids(voxtrel.log)) == 3, 15), voxtrel.log[-3000:])
        run_id = run_ids(voxtrel.log)[-1]
        start = self.tuned(ui)
        call_field = ui.field("Call")
        call_field.queryComponent().grabFocus()
        run("xdotool", "key", "shift+Up")
        self.tunes_to(ui, start + 50)
        run("xdotool", "key", "Up")
        self.assertEqual(self.tuned(ui), start + 50, "Up tunes no more")
        spots = wait_for(lambda: [line for line in self.band_map(ui) if line.endswith(" spot")], 150)
        self.assertTrue(spots, self.band_map(ui))
        spotted_hz = khz(spots[0])
        call_field.queryComponent().grabFocus()
        run("xdotool", "key", "ctrl+Up" if spotted_hz > self.tuned(ui) else "ctrl+Down")
        self.tunes_to(ui, spotted_hz)
        spotted = spots[0].split()[2]
        self.assertIn(f"{spots[0]}, tuned", self.band_map(ui))
        screenshot("band-run-spotted")
        self.pounce(ui, voxtrel, run_id, 0, spotted, "Return")
        worked = f"{spotted_hz / 1000:.1f} kHz {spotted} worked, tuned"
        self.assertTrue(wait_for(lambda: worked in self.band_map(ui), 5), self.band_map(ui))
        screenshot("band-run-assisted")
        ui.press("STOP")
        ui.find("Training review", pyatspi.ROLE_ALERT, timeout=15)

    def runners_at_start(self, voxtrel, run_id):
        """(call, hertz) of the runners on the band as the run opened, lowest first, from its event log."""
        database = next((voxtrel.home / "data").rglob("voxtrel_database.sqlite"))
        with sqlite3.connect(database) as connection:
            payloads = connection.execute("SELECT payload FROM event_log_table WHERE run_id = ? AND event_type ="
                                          " 'runner' AND elapsed_ms = 0 ORDER BY id", (run_id,)).fetchall()
        runners = [json.loads(payload) for (payload,) in payloads]
        return sorted(((runner["callsign"], runner["hz"]) for runner in runners if runner.get("command") == "started"),
                      key=lambda runner: runner[1])

    def pounce(self, ui, voxtrel, run_id, done, call, key):
        """Calls the station on frequency with `key` after his call is typed, again each time he comes back to
        someone else, until he comes back to the operator; then logs him with the exchange he sent."""
        import pyatspi
        exchange_field = ui.find_where(lambda n: n.name == "Exchange" and n.getRole() == pyatspi.ROLE_TEXT
                                       and n.getState().contains(pyatspi.STATE_EDITABLE))
        ui.field("Call").queryComponent().grabFocus()
        run("xdotool", "key", "ctrl+a", "BackSpace")
        typed_at_once(call.lower())
        pounced = "to=SpWaitingHisExchange event=SpPounce"
        before = voxtrel.log.count(pounced)

        def cq_again():
            return voxtrel.log.count("to=SpListeningCq event=Retry") + voxtrel.log.count("event=NextCall")
        for _ in range(12):
            heard = cq_again()
            run("xdotool", "key", key)
            # Picked, or he calls CQ again once he has worked whoever he took instead.
            wait_for(lambda: voxtrel.log.count(pounced) > before or cq_again() > heard, 15)
            if voxtrel.log.count(pounced) > before:
                break
        self.assertGreater(voxtrel.log.count(pounced), before, voxtrel.log[-3000:])
        self.assertTrue(wait_for(lambda: ui.focused_on(exchange_field), 15), voxtrel.log[-3000:])
        typed_at_once("123\n")
        self.assertTrue(wait_for(lambda: len(rows_of(voxtrel, run_id)) > done, 20), voxtrel.log[-3000:])
        self.assertEqual(rows_of(voxtrel, run_id)[done][0], call)
        # The log beside the map shows him.
        self.assertIsNotNone(wait_for(lambda: find_accessible(ui.app, lambda n: n.name == call and n.getRole()
                                                              == pyatspi.ROLE_TABLE_CELL), 5), call)

if __name__ == "__main__":
    desktop_support.main(sys.argv)
