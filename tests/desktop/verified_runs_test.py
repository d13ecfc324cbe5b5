# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs anyone can verify: runs worked in the real window, with the sound going through SDL's disk driver at
the device's own pace, each exported from its review as a run file that voxtrel-sim plays again to the same
QSOs, review and score; and run files shared by others, imported into "Results", verified in the background
and ranked under their challenge week, read through the accessibility tree."""
import json
import pathlib
import shutil
import subprocess
import sys

import desktop_support
from desktop_support import (DesktopTest, Window, answers, current_state, fingerprint, named, open_file, run, run_ids,
                             save_as, screenshot, shows_whole, wait_for, with_settings)

# Twenty window runs, worked in four windows side by side: a window's runs wait mostly on their sound, which
# plays at the device's pace.
WINDOWS = 4
RUNS_PER_WINDOW = 5
# Runs of voxtrel-sim in the history before the first window starts, so that the past sessions fill more
# than the dialog shows and the oldest is at the foot of the list.
ROBOT_SESSIONS = 15
SETTINGS = {"setting_station_callsign": "DL1ABC", "setting_contest_duration": 5, "setting_contest_id": "CQ-WPX",
            "setting_lifelike_callers": True, "setting_on_air_sound": True}


def simulator():
    return pathlib.Path(desktop_support.PROGRAM).parent / "voxtrel-sim"


def verify(path):
    done = subprocess.run([str(simulator()), "--verify", str(path)], capture_output=True, text=True, check=False)
    return done.returncode, (done.stdout.strip().splitlines() or [""])[-1], done.stderr


def with_robot_history(home):
    """A home with the window runs' settings whose history already holds ROBOT_SESSIONS runs of voxtrel-sim."""
    profile = home / "robot-profile"
    for seed in range(1, ROBOT_SESSIONS + 1):
        made = subprocess.run([str(simulator()), "--profile", str(profile), "--minutes", "1", "--question-seed",
                               str(seed)], capture_output=True, text=True, check=False)
        if made.returncode != 0:
            raise RuntimeError(made.stderr)
    settings = json.loads((profile / "config" / "settings.json").read_text())
    with_settings(json.dumps({**settings, **SETTINGS}))(home)
    shutil.copytree(profile / "db", home / "data" / "com.voxtrel.app" / "db")
    shutil.rmtree(profile)


class WindowRuns:
    """RUNS_PER_WINDOW of the window runs in one window (the `window`th), each exported from its review and
    verified by voxtrel-sim."""
    window = 0

    def prepare(self, home):
        with_settings(json.dumps(SETTINGS))(home)

    def test_window_runs_exported_from_their_review_verify_exactly(self):
        import pyatspi
        sound = desktop_support.ARTEFACTS / f"verified-runs-device-output-{self.window}.raw"
        voxtrel = self.start(prepare=self.prepare, VOXTREL_DISABLE_AUDIO="0", SDL_AUDIODRIVER="disk",
                             SDL_DISKAUDIOFILE=str(sound))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)
        journal = desktop_support.ARTEFACTS / f"verified-runs-{self.window}.log"
        outcomes = []
        for done in range(RUNS_PER_WINDOW):
            number = self.window * RUNS_PER_WINDOW + done
            ui.press("RUN")
            self.assertTrue(wait_for(lambda: len(run_ids(voxtrel.log)) > done, 15), voxtrel.log[-3000:])
            run_id = run_ids(voxtrel.log)[-1]
            self.assertTrue(wait_for(lambda: answers(voxtrel.log, run_id), 20), voxtrel.log[-3000:])
            # Every other run works its first caller as far as he lets it go (a lifelike caller may ask, or
            # correct his call), three of each window's five; the others stop before anything was typed.
            # Whatever was typed is what the file must play again.
            if done % 2 == 0:
                self.work_first_caller(ui, voxtrel, run_id)
            ui.press("STOP")
            review = ui.find("Training review", pyatspi.ROLE_ALERT, timeout=15)
            ui.press("Export run", review)
            # Kept with the screenshots, so that a run that did not verify can be replayed and looked into.
            target = desktop_support.ARTEFACTS / f"window-run-{number}.voxtrel-run"
            target.unlink(missing_ok=True)
            self.assertTrue(save_as(target, "Export run"), voxtrel.log[-3000:])
            if number == 0:
                screenshot("verified-runs-review")
            run("xdotool", "windowfocus", "--sync", ui.window)
            ui.press("Close", review)
            self.assertTrue(ui.gone("Training review", pyatspi.ROLE_ALERT))
            outcomes.append((target, verify(target)))
            journal.write_text(voxtrel.log)
        self.verify_from_past_sessions(ui)
        journal.write_text(voxtrel.log)
        # Of its runs that work their first caller, at least one logs him (a lifelike caller may still go).
        self.assertGreaterEqual(sum(1 for line in voxtrel.log.splitlines() if 'msg="QSO logged"' in line), 1,
                                "QSOs logged among the runs verified")
        for target, (status, last, errors) in outcomes:
            self.assertEqual((status, last), (0, "verified"), f"{target.name}: {errors}")
        # Each signed by this installation's own key, kept for the user alone in the data folder.
        key = next(voxtrel.home.rglob("run-signing.key"))
        self.assertEqual(key.stat().st_mode & 0o777, 0o600)
        keys = {json.loads(target.read_text())["publicKey"] for target, _ in outcomes}
        self.assertEqual(len(keys), 1, "one key for all the runs of one installation")
        # The same file, its claim raised, is refused as changed since it was made, before any replay.
        claimed = json.loads(outcomes[0][0].read_text())
        claimed["review"]["score"] += 100
        forged = voxtrel.home / "forged.voxtrel-run"
        forged.write_text(json.dumps(claimed))
        status, last, errors = verify(forged)
        self.assertEqual(status, 1)
        self.assertIn("it was changed after it was made", errors)

    def verify_from_past_sessions(self, ui):
        """What the window checks of its history once its runs are done: nothing but in the first."""

    def work_first_caller(self, ui, voxtrel, run_id):
        import pyatspi
        call, exchange = answers(voxtrel.log, run_id)[0]
        ui.field("Call").queryComponent().grabFocus()
        self.assertTrue(wait_for(lambda: current_state(voxtrel.log) in (None, "WaitingSubmitCall"), 20))
        moves = len(voxtrel.log.split("onTransition"))
        run("xdotool", "type", "--delay", "30", call.lower())
        run("xdotool", "key", "Return")
        self.assertTrue(wait_for(lambda: len(voxtrel.log.split("onTransition")) > moves, 20), voxtrel.log[-2000:])
        exchange_field = ui.find_where(lambda n: desktop_support.named("Exchange", pyatspi.ROLE_TEXT)(n)
                                       and n.getState().contains(pyatspi.STATE_EDITABLE))
        # Where the program put the keyboard, or Call when his caller asked instead of sending.
        wait_for(lambda: ui.focused_on(exchange_field), 5)
        run("xdotool", "type", "--delay", "30", exchange)
        run("xdotool", "key", "Return")
        ui.answer_what_he_asks(run_id)
        wait_for(lambda: ui.logged(run_id) > 0, 8)


# The first window's history also holds the robot's runs: the newest of its sessions, a window run, is
# verified from "Review past sessions", and so is the oldest, at the foot of the list.
class WindowRunsTest(WindowRuns, DesktopTest):
    def prepare(self, home):
        with_robot_history(home)

    def verify_from_past_sessions(self, ui):
        import pyatspi
        # The newest run of the history, verified from "Review past sessions" with the simulator beside the program.
        ui.press("Review past sessions")
        dialog = ui.find("Past sessions", pyatspi.ROLE_DIALOG, timeout=10)
        ui.press("Verify", dialog)
        verdict = wait_for(lambda: desktop_support.find_accessible(
            dialog, lambda n: n.name.startswith(("Verified", "Not verified"))), 60)
        screenshot("past-session-verified")
        self.assertIsNotNone(verdict)
        self.assertEqual(verdict.name,
                         "Verified: it plays again exactly from its inputs; a file cannot show that a person typed them")
        # The oldest, at the foot of the list scrolled to its end with the wheel: its verdict shows whole,
        # inside its row, and the row inside the list rather than grown below its visible part.
        pane = desktop_support.find_accessible(dialog, lambda n: n.getRole() == pyatspi.ROLE_SCROLL_PANE)
        area = pane.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        sessions = pyatspi.findAllDescendants(dialog, named("Verify", pyatspi.ROLE_PUSH_BUTTON))
        self.assertEqual(len(sessions), RUNS_PER_WINDOW + ROBOT_SESSIONS)
        oldest = sessions[-1]
        self.assertFalse(shows_whole(oldest, pane), "the oldest session is below what the dialog shows")
        run("xdotool", "mousemove", str(area.x + area.width // 2), str(area.y + area.height // 2))
        run("xdotool", "click", "--repeat", str(3 * len(sessions)), "5")
        self.assertTrue(wait_for(lambda: shows_whole(oldest, pane), 10), "the list scrolled to its end")
        row = oldest
        while row.getRole() != pyatspi.ROLE_LIST_ITEM:
            row = row.parent
        oldest.queryAction().doAction(0)
        verdict = wait_for(lambda: desktop_support.find_accessible(
            row, lambda n: (n.name or "").startswith(("Verified", "Not verified"))), 60)
        self.assertIsNotNone(verdict)
        self.assertEqual(verdict.name,
                         "Verified: it plays again exactly from its inputs; a file cannot show that a person typed them")
        whole = wait_for(lambda: shows_whole(verdict, row) and shows_whole(row, pane), 5)
        screenshot("past-session-oldest-verified")
        self.assertTrue(whole, "the verdict of the oldest session shows whole in the list")


class SecondWindowRunsTest(WindowRuns, DesktopTest):
    window = 1


class ThirdWindowRunsTest(WindowRuns, DesktopTest):
    window = 2


class FourthWindowRunsTest(WindowRuns, DesktopTest):
    window = 3


class ResultsTest(DesktopTest):
    def test_results_rank_shared_run_files_under_their_week(self):
        import pyatspi
        home = pathlib.Path(self.start(prepare=with_settings("{}")).home)
        shared = {}
        for call, errors in (("K1ABC", "0.01"), ("G4AAA", "0.08")):
            shared[call] = home / f"{call}-2026-W51.voxtrel-run"
            made = subprocess.run([str(simulator()), "--challenge-week", "2026-W51", "--station", call,
                                   "--copy-errors", errors, "--run-file", str(shared[call])],
                                  capture_output=True, text=True, check=False)
            self.assertEqual(made.returncode, 0, made.stderr)
        forged = json.loads(shared["G4AAA"].read_text())
        forged["stationCallsign"] = "W1FAKE"
        forged["review"]["score"] += 500
        shared["W1FAKE"] = home / "W1FAKE-2026-W51.voxtrel-run"
        shared["W1FAKE"].write_text(json.dumps(forged))
        # Files that crashed the window or forged a heading above the real one: a number beyond a double, and
        # a week turned around over a line break.
        text = shared["K1ABC"].read_text()
        hostile = {"overflow": text.replace('"minutes": 15,', '"minutes": 1e400,', 1),
                   "forged-week": text.replace('"challenge": "2026-W51"', '"challenge": "\\u202e10W-7202\\nverified"', 1)}
        for name, content in hostile.items():
            self.assertNotEqual(content, text, name)
            (home / f"{name}.voxtrel-run").write_text(content)
        claims = {call: json.loads(path.read_text())["review"]["score"] for call, path in shared.items()}
        checked = {call: json.loads(path.read_text())["review"]["checkedScore"] for call, path in shared.items()}

        voxtrel = self.started[0]
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)
        ui.press("Results")
        for path in [shared[call] for call in ("K1ABC", "W1FAKE", "G4AAA")] + [home / f"{name}.voxtrel-run"
                                                                               for name in hostile]:
            # Found again each time: the file chooser in between may leave the tree's old node behind.
            dialog = ui.find("Results", pyatspi.ROLE_DIALOG, timeout=10)
            ui.press("Import files", dialog)
            self.assertTrue(open_file(path, "Import run files"), path.name)
        dialog = ui.find("Results", pyatspi.ROLE_DIALOG, timeout=10)

        def ranking():
            # The ranking is drawn again as each file is verified: its list is looked up each time.
            week = desktop_support.find_accessible(dialog, desktop_support.named("Challenge 2026-W51",
                                                                                 pyatspi.ROLE_LIST_BOX))
            return [week.getChildAtIndex(i).name for i in range(week.childCount)] if week else []

        rows = wait_for(lambda: len(ranking()) == 3 and not any("verifying" in row for row in ranking()), 90)
        screenshot("results-ranked")
        self.assertTrue(rows, ranking())
        rows = ranking()
        # Each file's key by its fingerprint: the forged copy still shows G4AAA's.
        key = {call: fingerprint(json.loads(path.read_text())["publicKey"]) for call, path in shared.items()}
        self.assertNotEqual(key["K1ABC"], key["G4AAA"])
        # The forged copy, changed since it was made, is refused; it holds G4AAA's very inputs, so neither is
        # ranked.
        self.assertEqual(rows, [
            f"1. K1ABC, claimed {claims['K1ABC']}, checked {checked['K1ABC']}, key {key['K1ABC']}, 1 run, verified",
            f"G4AAA, claimed {claims['G4AAA']}, checked {checked['G4AAA']}, key {key['G4AAA']}, 1 run, verified; "
            "same run as W1FAKE",
            f"W1FAKE, claimed {claims['W1FAKE']}, checked –, key {key['G4AAA']}, 1 run, it was changed after it was "
            "made: its signature does not match what it holds; same run as G4AAA"])
        # What "verified" proves, and what it cannot, said where the ranking is.
        self.assertIsNotNone(desktop_support.find_accessible(
            dialog, lambda n: "cannot show who typed" in (n.name or "")))
        # The hostile files are refused by name with their reason, under no week's heading, and no page of
        # an unexpected error opens.
        others = desktop_support.find_accessible(dialog, desktop_support.named("Other runs", pyatspi.ROLE_LIST_BOX))
        self.assertIsNotNone(others)
        refused = sorted(others.getChildAtIndex(i).name for i in range(others.childCount))
        self.assertEqual(len(refused), 2, refused)
        self.assertTrue(any("forged-week.voxtrel-run, claimed 0, checked –, key –, 1 run, Not a Voxtrel run file: "
                            "\"challenge\" holds a control or text-direction character" in row for row in refused),
                        refused)
        self.assertTrue(any("overflow.voxtrel-run, claimed 0, checked –, key –, 1 run, Not a Voxtrel run file: a "
                            "number too large to be read in \"minutes\"" in row for row in refused), refused)
        headings = [node.name for node in pyatspi.findAllDescendants(dialog, lambda n: n.name.startswith("Challenge"))]
        self.assertEqual(headings, ["Challenge 2026-W51"] * len(headings), headings)
        self.assertIsNone(desktop_support.find_accessible(ui.app, desktop_support.named("Voxtrel hit an unexpected error")))


if __name__ == "__main__":
    desktop_support.main(sys.argv)
