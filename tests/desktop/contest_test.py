# SPDX-License-Identifier: GPL-3.0-or-later
"""A person's one-minute contest in the real window: started, worked and left to end with the keyboard
alone, with the sound going to a file through SDL's disk driver. What the window shows is read through
its accessibility tree, what was logged from the log and the database."""
import array
import math
import re
import sqlite3
import sys

import desktop_support
from desktop_support import (DesktopTest, Window, accessible_app, current_state, find_accessible, named, pixel, run,
                             save_as, screenshot, wait_for, with_settings)

SAMPLE_RATE = 24000
# The theme's error colour, which STOP wears while the run goes on.
ERROR_COLOUR = (0xBA, 0x1A, 0x1A)


def served_answers(log):
    """(call, exchange) of every caller the run served, in order."""
    return [(re.search(r' call="([^"]*)"', line).group(1), re.search(r' exchange="([^"]*)"', line).group(1))
            for line in log.splitlines() if 'msg="Answer served"' in line]


def busted(call):
    """The call with one character copied wrong, close enough for the run to log it."""
    last = call[-1]
    return call[:-1] + ("X" if last != "X" else "Y")


def loudness_per_tenth(path):
    """The RMS of each 100 ms of the captured device output (16-bit mono)."""
    samples = array.array("h")
    samples.frombytes(path.read_bytes()[: (path.stat().st_size // 2) * 2])
    step = SAMPLE_RATE // 10
    return [math.sqrt(sum(s * s for s in samples[i:i + step]) / step) for i in range(0, len(samples) - step, step)]


class ContestTest(DesktopTest):
    def test_a_one_minute_contest_worked_from_the_keyboard(self):
        import pyatspi
        settings = ('{"setting_station_callsign": "DL1ABC", "setting_contest_duration": 1,'
                    ' "setting_contest_id": "CQ-WPX", "setting_question_seed": 42,'
                    ' "setting_lock_question_seed": true}')
        # Kept with the screenshots: 16-bit mono samples at 24 kHz.
        sound = desktop_support.ARTEFACTS / "contest-device-output.raw"
        voxtrel = self.start(prepare=with_settings(settings), VOXTREL_DISABLE_AUDIO="0", SDL_AUDIODRIVER="disk",
                             SDL_DISKAUDIOFILE=str(sound))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log)
        self.assertIn('msg="SoLoud initialized"', voxtrel.log)
        window = wait_for(voxtrel.window, 10)
        app = accessible_app(voxtrel.process.pid)
        self.assertTrue(wait_for(lambda: find_accessible(app, named("RUN", pyatspi.ROLE_PUSH_BUTTON)), 10))
        fields = {name: find_accessible(app, named(name, pyatspi.ROLE_TEXT)) for name in ("Call", "RST", "Exchange")}

        run("xdotool", "windowfocus", "--sync", window)
        # The keyboard starts in Call: RST, Exchange, then RUN.
        run("xdotool", "key", "--delay", "100", "Tab", "Tab", "Tab", "Return")
        self.assertTrue(voxtrel.wait_log('msg="Training started"'), voxtrel.log)
        stop = wait_for(lambda: find_accessible(app, named("STOP", pyatspi.ROLE_PUSH_BUTTON)), 5)
        self.assertIsNotNone(stop)
        shot = screenshot("contest-running")
        x, y = stop.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
        self.assertEqual(pixel(shot, x + 12, y + 12), ERROR_COLOUR, "STOP wears the error colour")
        run("xdotool", "key", "F1")

        typed = []
        while 'msg="Training stopped"' not in voxtrel.log:
            served = len(typed)
            if not wait_for(lambda: len(served_answers(voxtrel.log)) > served or 'msg="Training stopped"' in voxtrel.log,
                            20):
                self.fail("no caller came:\n" + voxtrel.log)
            if 'msg="Training stopped"' in voxtrel.log:
                break
            call, exchange = served_answers(voxtrel.log)[served]
            copied = busted(call) if served == 1 else call
            typed.append((call, copied, exchange))
            # A call is taken once the caller has been heard calling.
            wait_for(lambda: current_state(voxtrel.log) == "WaitingSubmitCall" or 'msg="Training stopped"' in voxtrel.log,
                     15)
            run("xdotool", "type", "--delay", "30", copied.lower())
            run("xdotool", "key", "Return")
            # The RST is filled when the call is taken; then the exchange goes to its field.
            if not wait_for(lambda: fields["RST"].queryText().getText(0, -1) == "59"
                            or 'msg="Training stopped"' in voxtrel.log, 15):
                self.fail("the call was not taken:\n" + voxtrel.log)
            run("xdotool", "type", "--delay", "30", exchange)
            run("xdotool", "key", "Return")
            wait_for(lambda: fields["Call"].queryText().getText(0, -1) == "" or 'msg="Training stopped"' in voxtrel.log,
                     15)
            if len(typed) == 5:
                # The guide's picture of a run: the log filling, the fields, the pad and the score.
                screenshot("contest-mid-run")

        # The run ended by itself when its minute was up.
        self.assertIn('reason="duration_elapsed"', voxtrel.log)
        self.assertTrue(wait_for(lambda: find_accessible(app, named("RUN", pyatspi.ROLE_PUSH_BUTTON)), 5))
        screenshot("contest-ended")

        # The review says what went wrong: the busted call beside the true one, and the character miscopied.
        results = wait_for(lambda: find_accessible(app, named("QSO results")), 10)
        self.assertIsNotNone(results, "the review lists each QSO's result")
        true_call, busted_call, _ = typed[1]
        self.assertIsNotNone(find_accessible(results, named(f"{busted_call} · busted call, was {true_call}")))
        self.assertIsNotNone(find_accessible(app, lambda node: (node.name or "").startswith(
            f"Most miscopied: {true_call[-1]}→{busted_call[-1]}")))
        screenshot("review-with-results")

        logged = [line for line in voxtrel.log.splitlines() if 'msg="QSO logged"' in line]
        self.assertGreaterEqual(len(logged), 3, voxtrel.log)

        # The database holds what was typed, the true call beside the busted one.
        run_id = re.search(r'msg="Training started".* runId="([^"]+)"', voxtrel.log).group(1)
        database = next((voxtrel.home / "data").rglob("voxtrel_database.sqlite"))
        with sqlite3.connect(database) as connection:
            rows = connection.execute("SELECT callsign, callsign_correct, exchange FROM qso_table"
                                      " WHERE run_id = ? ORDER BY id", (run_id,)).fetchall()
        self.assertEqual(len(rows), len(logged))
        for (call, copied, exchange), (his_call, correct, stored_exchange) in zip(typed, rows):
            self.assertEqual((his_call, correct), (copied, call))
            self.assertIn(exchange.split()[-1], stored_exchange)

        # The log leaves as a Cabrillo file, where the save dialog is told to put it.
        target = voxtrel.home / "exported.log"
        ui = Window(self, voxtrel)
        ui.press("Export Cabrillo")
        self.assertTrue(save_as(target, "Export Cabrillo log"), "the file was written where the save dialog was told")
        cabrillo = target.read_text()
        self.assertTrue(cabrillo.startswith("START-OF-LOG: 3.0"), cabrillo[:200])
        self.assertEqual(cabrillo.count("\nQSO: "), len(rows))
        self.assertTrue(wait_for(lambda: find_accessible(app, named(f"Exported to {target}")), 5))

        # Enter on a QSO plays its caller again, exactly as he was heard; Escape silences him and leaves
        # the review open.
        heard_before = sound.stat().st_size
        busted_row = find_accessible(results, named(f"{busted_call} · busted call, was {true_call}"))
        busted_row.queryComponent().grabFocus()
        run("xdotool", "key", "Return")
        self.assertTrue(voxtrel.wait_log(f'msg="Caller played again" call="{true_call}"'), voxtrel.log)
        wait_for(lambda: sound.stat().st_size > heard_before + 2 * 2 * SAMPLE_RATE, 10)
        played = array.array("h")
        with sound.open("rb") as captured:
            captured.seek(heard_before)
            played.frombytes(captured.read(2 * 2 * SAMPLE_RATE))
        self.assertGreater(max(abs(s) for s in played), 3000, "the caller is heard again")
        run("xdotool", "key", "Escape")
        self.assertTrue(voxtrel.wait_log('msg="Caller played again is stopped"'), voxtrel.log)
        review = find_accessible(app, named("Training review", pyatspi.ROLE_ALERT))
        self.assertTrue(review.getState().contains(pyatspi.STATE_SHOWING), "Escape first silenced the caller")

        # The table shows every row, the busted one with its true call under "Corrections".
        for call, copied, _ in typed[:len(rows)]:
            self.assertTrue(wait_for(lambda: find_accessible(app, named(copied, pyatspi.ROLE_TABLE_CELL)), 5), copied)
        self.assertIsNotNone(find_accessible(app, named(typed[1][0], pyatspi.ROLE_TABLE_CELL)), "the correction")

        # Score, rate and time moved.
        def described(description):
            return find_accessible(app, lambda node: node.description == description)
        self.assertGreater(int(described("Raw QSOs").name), 0)
        self.assertGreater(int(described("Raw Score").name), 0)
        self.assertLess(int(described("Verified QSOs").name), int(described("Raw QSOs").name))
        self.assertTrue(find_accessible(app, lambda node: re.fullmatch(r"\d+\.\d QSOs/h", node.name or "")))
        self.assertIsNotNone(find_accessible(app, named("00:01:00")))

        # F1 and the callers went to the device: voice stands well above the receiver noise, again and again.
        tenths = loudness_per_tenth(sound)
        self.assertGreater(len(tenths), 550, "a minute of device output")
        noise = sorted(tenths)[len(tenths) // 4]
        voiced = sum(1 for value in tenths if value > 2 * noise + 200)
        self.assertGreater(voiced, 50, f"voice above the noise (noise {noise:.0f})")

        # The past sessions say what was miscopied over them: the busted call's character.
        ui.press("Close", review)
        self.assertTrue(wait_for(lambda: not review.getState().contains(pyatspi.STATE_SHOWING), 5))
        find_accessible(app, named("Review past sessions", pyatspi.ROLE_PUSH_BUTTON)).queryAction().doAction(0)
        summary = f"Most miscopied in these sessions: {true_call[-1]}→{busted_call[-1]}"
        self.assertTrue(wait_for(lambda: find_accessible(app, lambda node: (node.name or "").startswith(summary)), 10))
        screenshot("past-sessions-with-mistakes")

        # The progress chart tells its runs to a screen reader, and the run under the pointer.
        chart = wait_for(lambda: find_accessible(app, named("Progress", pyatspi.ROLE_CHART)), 5)
        self.assertIsNotNone(chart, "the past sessions chart their progress")
        self.assertTrue(chart.description.startswith("Last session: rate "), chart.description)
        x, y = chart.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
        width, height = chart.queryComponent().getSize()
        run("xdotool", "mousemove", "--sync", str(x + 2), str(y + 2))
        run("xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2))
        self.assertTrue(wait_for(lambda: re.search(r" QSOs/h, [\d.]+% accurate, claimed \d+ · checked \d+$",
                                                   chart.description or "")
                                 and not chart.description.startswith("Last"), 5), chart.description)
        self.assertIsNotNone(find_accessible(app, lambda node: (node.name or "").startswith(
            "Characters miscopied over the last 1 session: ")))
        screenshot("past-sessions-progress")

        # A past run opens its review again, from which its log leaves as ADIF.
        find_accessible(app, named("Review", pyatspi.ROLE_PUSH_BUTTON)).queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: review.getState().contains(pyatspi.STATE_SHOWING), 10))
        self.assertIsNotNone(wait_for(lambda: find_accessible(
            app, named(f"{busted_call} · busted call, was {true_call}")), 10))
        adif_target = voxtrel.home / "exported.adi"
        ui.press("Export ADIF")
        self.assertTrue(save_as(adif_target, "Export ADIF log"), "the past run's ADIF was written")
        self.assertEqual(adif_target.read_text().count("<EOR>"), len(rows))

        # Practice these: the next run drills the character miscopied.
        ui.press("Practice these")
        self.assertTrue(wait_for(lambda: find_accessible(app, lambda node: (node.name or "").startswith(
            f"Next session drills {true_call[-1]}")), 5), "the drill is announced")
        self.assertTrue(wait_for(lambda: not review.getState().contains(pyatspi.STATE_SHOWING), 5))


if __name__ == "__main__":
    desktop_support.main(sys.argv)
