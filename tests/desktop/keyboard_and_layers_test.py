# SPDX-License-Identifier: GPL-3.0-or-later
"""The window as a contester lives in it for an hour: where the keyboard is at start and after every layer
and dialog, the review that a held Enter cannot dismiss, the order of the layers, the crash page holding
the keyboard, the Tab cycle of a run, the mouse wheel over the settings, a seed refused where it was
typed, dated past sessions, the lower band filled at two window sizes, and the keys of every QSO: a call,
Enter and the exchange typed without a pause, a new call and Enter over the TU, search and pounce with F4,
and Alt-W."""
import json
import re
import sys

import desktop_support
from desktop_support import (DesktopTest, Window, answers, current_state, find_accessible, named, past_session, pixel,
                             rows_of, run, run_ids, save_as, screenshot, stored, wait_for, with_settings)

RUNNABLE = {"setting_station_callsign": "DL1ABC", "setting_contest_duration": 5}
# The same callers at every run of the window.
CQ_WW = {**RUNNABLE, "setting_contest_id": "CQ-WW-SSB", "setting_question_seed": 3, "setting_lock_question_seed": True}


def heard_through_the_disk(name):
    """The real sound path, played out in real time into a file kept with the screenshots: a TU then takes as
    long as it does on the air."""
    return {"VOXTREL_DISABLE_AUDIO": "0", "SDL_AUDIODRIVER": "disk",
            "SDL_DISKAUDIOFILE": str(desktop_support.ARTEFACTS / f"{name}.raw")}


def typed_at_once(text):
    """Keys as fast as xdotool presses them, in one go; a newline is Enter."""
    names = {"\n": "Return", " ": "space", "/": "slash"}
    run("xdotool", "key", "--delay", "12", *(names.get(c, c) for c in text))


class KeyboardWindow(DesktopTest):
    """A window of its own for each case, and the gestures of a contester's keyboard."""

    def open_window(self, settings=None, **environment):
        voxtrel = self.start(prepare=with_settings(json.dumps(settings or RUNNABLE)), **environment)
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)
        return voxtrel, ui

    def focused(self, ui):
        """(name, role name) of what has the keyboard focus."""
        node = find_accessible(ui.app, lambda n: n.getState().contains(ui.pyatspi.STATE_FOCUSED))
        return (node.name, node.getRoleName()) if node is not None else None

    def assert_focus(self, ui, name, role):
        self.assertTrue(wait_for(lambda: self.focused(ui) == (name, role), 5), self.focused(ui))

    def activate(self, node):
        """The keyboard brought to a button, then Enter: as a person opens a dialog from the settings."""
        node.queryComponent().grabFocus()
        run("xdotool", "key", "Return")

    def start_run(self, ui):
        ui.press("RUN")
        self.assertTrue(ui.voxtrel.wait_log('msg="Answer served"'), ui.voxtrel.log[-3000:])


class KeyboardAndLayersTest(KeyboardWindow):
    def test_the_keyboard_starts_in_call_and_a_run_tabs_through_four_stops(self):
        voxtrel, ui = self.open_window()
        self.assert_focus(ui, "Call", "text")
        self.start_run(ui)
        ui.field("Call").queryComponent().grabFocus()
        stops = []
        for _ in range(8):
            run("xdotool", "key", "Tab")
            self.assertTrue(wait_for(lambda: self.focused(ui) is not None, 2))
            stops.append(self.focused(ui))
        self.assertEqual(stops, [("RST", "text"), ("Exchange", "text"), ("STOP", "push button"), ("Call", "text")] * 2)

    def test_an_enter_held_across_the_end_of_a_run_leaves_the_review_open(self):
        import pyatspi
        voxtrel, ui = self.open_window()
        self.start_run(ui)
        ui.field("Call").queryComponent().grabFocus()
        run("xdotool", "keydown", "Return")
        try:
            ui.press("STOP")
            review = ui.find("Training review", pyatspi.ROLE_ALERT)
            # The review holds the keyboard on itself first, then gives it to Close; the held key repeats
            # all the while and fires nothing.
            self.assert_focus(ui, "Close", "push button")
            run("sleep", "1")
        finally:
            run("xdotool", "keyup", "Return")
        run("sleep", "0.5")
        self.assertTrue(review.getState().contains(pyatspi.STATE_SHOWING), "the held Enter did not close it")
        screenshot("review-after-a-held-enter")
        run("xdotool", "key", "Escape")
        self.assertTrue(ui.gone("Training review", pyatspi.ROLE_ALERT))
        self.assert_focus(ui, "Call", "text")

        # A fresh Enter on Close closes the next review, and RUN cannot be reached beneath it meanwhile.
        self.start_run(ui)
        ui.press("STOP")
        ui.find("Training review", pyatspi.ROLE_ALERT)
        self.assertFalse(ui.sensitive(ui.find("RUN", pyatspi.ROLE_PUSH_BUTTON)))
        self.assert_focus(ui, "Close", "push button")
        run("xdotool", "key", "Return")
        self.assertTrue(ui.gone("Training review", pyatspi.ROLE_ALERT))
        self.assertTrue(ui.sensitive(ui.find("RUN", pyatspi.ROLE_PUSH_BUTTON)))

    def test_the_review_lies_above_the_keyboard_reference_and_escape_closes_each(self):
        import pyatspi
        voxtrel, ui = self.open_window()
        self.start_run(ui)
        ui.press("Keyboard reference")
        tips = ui.find("Keyboard reference dialog")
        for text in ("Esc", "F1", "CQ", "F8", "NIL"):
            self.assertIsNotNone(find_accessible(tips, named(text)), text)
        ui.press("STOP")
        review = ui.find("Training review", pyatspi.ROLE_ALERT)
        self.assertTrue(tips.getState().contains(pyatspi.STATE_SHOWING))
        # Drawn on top: the review's card is not dimmed by the reference's layer.
        extents = review.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        shot = screenshot("review-above-keyboard-reference")
        self.assertGreater(brightness(shot, extents.x + 12, extents.y + 12), 200)
        # Escape closes the review once it takes keys, and only the review.
        self.assert_focus(ui, "Close", "push button")
        run("xdotool", "key", "Escape")
        self.assertTrue(ui.gone("Training review", pyatspi.ROLE_ALERT))
        self.assertTrue(ui.find("Keyboard reference dialog").getState().contains(pyatspi.STATE_SHOWING))
        run("xdotool", "key", "Escape")
        self.assertTrue(ui.gone("Keyboard reference dialog"))
        self.assert_focus(ui, "Call", "text")

    def test_the_crash_page_holds_the_keyboard(self):
        import pyatspi
        voxtrel, ui = self.open_window(VOXTREL_TEST_FAULTS="run-start")
        ui.press("RUN")
        page = ui.find("Voxtrel hit an unexpected error", timeout=10)
        run("xdotool", "type", "--delay", "30", "dl1abc")
        run("xdotool", "key", "Tab", "Tab", "Tab", "Tab", "Tab")
        run("xdotool", "type", "--delay", "30", "k1abc")
        self.assertEqual(ui.text_of(ui.field("Call")), "")
        focused = find_accessible(ui.app, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED))
        self.assertTrue(inside(focused, page), focused)
        buttons = [find_accessible(page, named(name, pyatspi.ROLE_PUSH_BUTTON)) for name in
                   ("Export logs", "Copy diagnostics", "Close")]
        boxes = [button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for button in buttons]
        self.assertEqual(len({box.y for box in boxes}), 1, "one row of buttons")
        self.assertLessEqual(boxes[-1].x + boxes[-1].width - boxes[0].x, 640)
        error = find_accessible(page, lambda n: n.name.startswith("voxtrel::ui::TestFault"))
        self.assertLessEqual(error.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width, 640)
        screenshot("crash-page-holding-the-keyboard")
        ui.press("Close", page)
        self.assertTrue(ui.gone("Voxtrel hit an unexpected error"))
        self.assert_focus(ui, "Call", "text")

    def test_the_wheel_over_the_settings_scrolls_and_changes_nothing(self):
        voxtrel, ui = self.open_window({**RUNNABLE, "setting_difficulty": "standard", "setting_audio_volume": 1.0})
        path = voxtrel.home / "config" / "com.voxtrel.app" / "settings.json"
        before = path.read_bytes()
        name = ui.find("Name", ui.pyatspi.ROLE_COMBO_BOX).queryComponent().getExtents(ui.pyatspi.DESKTOP_COORDS)
        run("xdotool", "mousemove", "--sync", str(name.x + name.width // 2), str(name.y + name.height // 2))
        # Part of the way down, the guide's picture of the Options and their four switches.
        run("xdotool", "click", "--repeat", "9", "--delay", "80", "5")
        screenshot("settings-switches")
        run("xdotool", "click", "--repeat", "3", "--delay", "80", "5")
        screenshot("settings-scrolled-by-the-wheel")
        run("xdotool", "click", "--repeat", "12", "--delay", "80", "4")
        run("sleep", "1")
        self.assertEqual(path.read_bytes(), before)

    def test_a_seed_that_cannot_be_stored_is_refused_where_it_was_typed(self):
        import pyatspi
        voxtrel, ui = self.open_window({**RUNNABLE, "setting_lock_question_seed": True, "setting_question_seed": 12})
        self.activate(ui.find("Practice seed: 12", pyatspi.ROLE_PUSH_BUTTON))
        dialog = ui.find("Practice seed", pyatspi.ROLE_DIALOG)
        ui.type_into("Question seed", "12345678901234567890123", root=dialog)
        ui.find("Use a whole number from 0 to 9223372036854775807", root=dialog)
        self.assertFalse(ui.sensitive(ui.find("Save", pyatspi.ROLE_PUSH_BUTTON, dialog)))
        run("xdotool", "key", "Return")
        screenshot("practice-seed-refused")
        self.assertTrue(dialog.getState().contains(pyatspi.STATE_SHOWING))
        run("xdotool", "key", "Escape")
        self.assertTrue(ui.gone("Practice seed", pyatspi.ROLE_DIALOG))
        self.assertEqual(stored(voxtrel).get("setting_question_seed"), 12)
        self.assertTrue(stored(voxtrel).get("setting_lock_question_seed"))
        self.assertIsNone(stored(voxtrel).get("setting_pending_question_seed"))
        self.assert_focus(ui, "Practice seed: 12", "push button")

    def test_past_sessions_carry_their_local_date_and_time(self):
        import pyatspi
        past = past_session("yesterday", "CQ-WW-SSB", "CQ WW", "2026-12-14T23:40:00.000Z", "2026-12-14T23:50:00.000Z")
        voxtrel, ui = self.open_window({**RUNNABLE, "setting_session_history": [past]}, TZ="CET-1")
        self.activate(ui.find("Review past sessions", pyatspi.ROLE_PUSH_BUTTON))
        dialog = ui.find("Past sessions", pyatspi.ROLE_DIALOG)
        ui.find("2026-12-15 00:40 · CQ WW · Run · Standard", root=dialog)
        ui.find("2026-12-15 00:40, CQ WW, 100.0 percent accuracy", root=dialog)
        screenshot("past-sessions-dated")
        run("xdotool", "key", "Escape")
        self.assert_focus(ui, "Review past sessions", "push button")

    def test_the_lower_band_fills_the_width_at_two_window_sizes(self):
        import pyatspi
        voxtrel, ui = self.open_window()
        for width, height in ((1280, 720), (1920, 1080)):
            run("xdotool", "windowsize", "--sync", ui.window, str(width), str(height))
            run("xdotool", "windowmove", "--sync", ui.window, "0", "0")
            frame = find_accessible(ui.app, lambda n: n.getRole() == pyatspi.ROLE_FRAME)

            def right_edges():
                right = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                clock = ui.find("00:00:00").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                call = ui.field("Call").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                return right.x + right.width - 16, clock.x + clock.width, right.width, call.width
            self.assertTrue(wait_for(lambda: right_edges()[2] == width, 5), right_edges())
            page_right, clock_right, _, call_width = right_edges()
            self.assertEqual(clock_right, page_right, f"the score column ends at the page's edge at {width} px")
            screenshot(f"lower-band-{width}x{height}")
            if width == 1920:
                self.assertGreater(call_width, 200, "the fields take the width the band has left")


# The keys of a QSO, with the sound played out at the device's pace: a test of its own, beside the layers.
class QsoKeysTest(KeyboardWindow):
    def qso_exchange_field(self, ui):
        """The QSO's Exchange field, not the contest card's read-only one of the same name."""
        return ui.find_where(lambda n: named("Exchange", ui.pyatspi.ROLE_TEXT)(n)
                             and n.getState().contains(ui.pyatspi.STATE_EDITABLE))

    def first_caller(self, ui):
        run_id = run_ids(ui.voxtrel.log)[-1]
        self.assertTrue(wait_for(lambda: answers(ui.voxtrel.log, run_id), 15), ui.voxtrel.log[-3000:])
        self.assertTrue(wait_for(lambda: current_state(ui.voxtrel.log) in (None, "WaitingSubmitCall"), 15))
        ui.field("Call").queryComponent().grabFocus()
        return run_id, answers(ui.voxtrel.log, run_id)[0]

    def assert_logged(self, ui, run_id, count, call):
        """The run's `count`th QSO is in its table as he was: his call and his exchange, both right."""
        self.assertTrue(wait_for(lambda: ui.logged(run_id) >= count, 30), ui.voxtrel.log[-3000:])
        logged, true_call, exchange, true_exchange = rows_of(ui.voxtrel, run_id)[count - 1]
        self.assertEqual((logged, exchange), (true_call, true_exchange))
        self.assertEqual(logged, call)

    def test_a_call_enter_and_the_zone_typed_without_a_pause_log_the_qso_right(self):
        for mode in ("run", "pileup"):
            with self.subTest(mode=mode):
                voxtrel, ui = self.open_window(
                    {**CQ_WW, "setting_contest_mode": mode, "setting_lifelike_callers": True,
                     "setting_difficulty": "beginner"}, **heard_through_the_disk(f"typed-without-a-pause-{mode}"))
                self.start_run(ui)
                run_id, (call, exchange) = self.first_caller(ui)
                # Enter sends his call and the report: the keyboard is in Exchange before the next key.
                typed_at_once(f"{call.lower()}\n{exchange}")
                exchange_field = self.qso_exchange_field(ui)
                self.assertTrue(wait_for(lambda: ui.text_of(exchange_field) == exchange, 5), ui.text_of(exchange_field))
                self.assertEqual(ui.text_of(ui.field("Call")), call)
                self.assertEqual(ui.text_of(ui.field("RST")), "59")
                self.assertTrue(ui.focused_on(exchange_field))
                screenshot(f"typed-without-a-pause-{mode}")
                # His exchange is still coming: Enter logs him once it has been heard.
                run("xdotool", "key", "Return")
                ui.answer_what_he_asks(run_id)
                self.assert_logged(ui, run_id, 1, call)
                voxtrel.stop()

    def test_a_new_call_and_enter_over_the_tu_answer_that_station(self):
        # A first start learns who calls second: the seed is locked, so the next run has the same callers.
        voxtrel, ui = self.open_window(CQ_WW, **heard_through_the_disk("over-the-tu-first"))
        self.start_run(ui)
        run_id, (call, exchange) = self.first_caller(ui)
        typed_at_once(f"{call.lower()}\n{exchange}\n")
        self.assertTrue(wait_for(lambda: len(answers(voxtrel.log, run_id)) > 1, 20), voxtrel.log[-3000:])
        second_call, second_exchange = answers(voxtrel.log, run_id)[1]
        ui.press("STOP")
        voxtrel.stop()

        voxtrel, ui = self.open_window(CQ_WW, **heard_through_the_disk("over-the-tu"))
        self.start_run(ui)
        run_id, first = self.first_caller(ui)
        self.assertEqual(first, (call, exchange))
        typed_at_once(f"{call.lower()}\n{exchange}\n")
        # The QSO ends (the fields empty) and the TU goes out: he types the next station's call over it.
        self.assertTrue(wait_for(lambda: ui.text_of(ui.field("Call")) == "", 20), voxtrel.log[-3000:])
        typed_at_once(f"{second_call.lower()}\n")
        self.assertTrue(wait_for(lambda: ui.focused_on(self.qso_exchange_field(ui)), 5))
        self.assertTrue(voxtrel.wait_log('msg="Enter held" runId="' + run_id + '" state="QsoEnd"'), voxtrel.log[-3000:])
        # Once the TU is out he is answered: his call and the report.
        answered = "from=WaitingSubmitCall to=ReportMyExchange event=SubmitCallAndHisExchange"
        self.assertTrue(wait_for(lambda: answered in voxtrel.log.split('msg="Enter held"')[-1], 15), voxtrel.log[-3000:])
        self.assertEqual(ui.text_of(ui.field("Call")), second_call, "nothing typed was lost")
        typed_at_once(f"{second_exchange}\n")
        self.assert_logged(ui, run_id, 2, second_call)
        self.assertNotIn('msg="Enter refused"', voxtrel.log)

    def test_search_and_pounce_with_f4_logs_serials_one_by_one_and_alt_w_wipes(self):
        import pyatspi
        settings = {**RUNNABLE, "setting_contest_id": "CQ-WPX", "setting_contest_mode": "search-and-pounce"}
        voxtrel, ui = self.open_window(settings, **heard_through_the_disk("search-and-pounce-f4"))
        self.start_run(ui)
        run_id = run_ids(voxtrel.log)[-1]
        exchange_field = self.qso_exchange_field(ui)
        ui.field("Call").queryComponent().grabFocus()
        # Alt-W wipes what he typed, Call and Exchange, and leaves him in Call.
        typed_at_once("k1xyz ")
        self.assertTrue(wait_for(lambda: ui.focused_on(exchange_field), 5))
        typed_at_once("123")
        run("xdotool", "key", "alt+w")
        self.assertTrue(wait_for(lambda: (ui.text_of(ui.field("Call")), ui.text_of(exchange_field)) == ("", ""), 5))
        self.assert_focus(ui, "Call", "text")
        for done in range(3):
            self.assertTrue(wait_for(lambda: len(answers(voxtrel.log, run_id)) > done, 20), voxtrel.log[-3000:])
            call, exchange = answers(voxtrel.log, run_id)[done]
            self.assertTrue(wait_for(lambda: current_state(voxtrel.log) in (None, "SpListeningCq"), 20))
            typed_at_once(call.lower())
            # F4, his own call, pounces: the station answers with the report, and the exchange is typed next.
            run("xdotool", "key", "F4")
            self.assertTrue(wait_for(lambda: ui.focused_on(exchange_field), 15), voxtrel.log[-3000:])
            typed_at_once(f"{exchange}\n")
            self.assertTrue(wait_for(lambda: ui.logged(run_id) > done, 20), voxtrel.log[-3000:])
        self.assertEqual(voxtrel.log.count("to=SpWaitingHisExchange event=SpPounce"), 3)
        ui.press("STOP")
        review = ui.find("Training review", pyatspi.ROLE_ALERT, timeout=15)
        cabrillo, adif = voxtrel.home / "pounced.log", voxtrel.home / "pounced.adi"
        ui.press("Export Cabrillo", review)
        self.assertTrue(save_as(cabrillo, "Export Cabrillo log"))
        run("xdotool", "windowfocus", "--sync", ui.window)
        ui.press("Export ADIF", review)
        self.assertTrue(save_as(adif, "Export ADIF log"))
        sent = [line.split()[7] for line in cabrillo.read_text().splitlines() if line.startswith("QSO:")]
        self.assertEqual(sent, ["001", "002", "003"])
        self.assertEqual(re.findall(r"<STX:\d+>(\d+)", adif.read_text()), ["001", "002", "003"])
        screenshot("search-and-pounce-exported")

        # The keyboard reference names the wipe; a new run starts with empty fields.
        run("xdotool", "windowfocus", "--sync", ui.window)
        ui.press("Close", review)
        self.assertTrue(ui.gone("Training review", pyatspi.ROLE_ALERT))
        ui.press("Keyboard reference")
        tips = ui.find("Keyboard reference dialog")
        for text in ("Alt", "W", "wipe the call and exchange typed"):
            self.assertIsNotNone(find_accessible(tips, named(text)), text)
        run("xdotool", "key", "Escape")
        self.assertTrue(ui.gone("Keyboard reference dialog"))
        ui.field("Call").queryComponent().grabFocus()
        typed_at_once("k9zzz")
        self.assertEqual(ui.text_of(ui.field("Call")), "K9ZZZ")
        self.start_run(ui)
        self.assertTrue(wait_for(lambda: ui.text_of(ui.field("Call")) == "", 5))


def inside(node, ancestor):
    while node is not None:
        if node == ancestor:
            return True
        node = node.parent
    return False


def brightness(image, x, y):
    return sum(pixel(image, x, y)) / 3


if __name__ == "__main__":
    desktop_support.main(sys.argv)
