# SPDX-License-Identifier: GPL-3.0-or-later
"""A club's folder of thousands of files imported into "Results": the window answers throughout while they
are read, kept and verified, its memory stays flat, Cancel stops the work, and what was imported is still
there, verdicts and all, when Results is opened again, until the user removes it."""
import json
import pathlib
import re
import subprocess
import sys

import desktop_support
from desktop_support import (DesktopTest, Window, fingerprint, named, run, screenshot, steady_find, wait_for,
                             with_settings)

FILES = 2000
# Copies with a raised claim: each is refused as changed since its installation signed it, before any replay.
RAISED = 24
# Run files of a form this version does not read, and files that are no run files: refused as they are read.
OTHER_FORM = 1000
# Runs of another station imported and then cancelled while they are verified.
CANCELLED = 40
ANSWER_MS = 100
# Lines a week shows before "Show more".
PLACES_SHOWN = 25
# What the window may take on while thousands of lines are shown and their files verified.
MEMORY_GROWTH_KB = 60 * 1024


def simulator():
    return pathlib.Path(desktop_support.PROGRAM).parent / "voxtrel-sim"


def imported(log):
    return sum(int(count) for count in re.findall(r'msg="run files imported" files="(\d+)"', log))


def settled_entries(kept, count):
    """The kept index's entries once there are `count` of them, each with its verdict; None before."""
    try:
        entries = json.loads((kept / "index.json").read_text())["entries"]
    except (OSError, ValueError, KeyError):
        return None
    return entries if len(entries) == count and all("verification" in entry for entry in entries) else None


class Probe:
    """answer_probe.py beside this file, asking the Results window how it is placed, over and over, in a
    process of its own, so that the time an answer takes is the program's and not this test's."""

    def __init__(self, home, pid):
        self.output = home / "answers.txt"
        self.process = subprocess.Popen([sys.executable, str(pathlib.Path(__file__).parent / "answer_probe.py"),
                                         str(pid), "Results", str(self.output)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.ready = self.process.stdout.readline().strip() == "ready"

    def samples(self):
        """(milliseconds, resident KB) of every answer so far."""
        text = self.output.read_text() if self.output.exists() else ""
        return [tuple(float(value) for value in line.split()) for line in text.splitlines() if line.count(" ") == 1]

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)
        return self.samples()


class ResultsTest(DesktopTest):
    def make_club_folder(self, home):
        """FILES files: three real runs, copies of one with its claim raised, and the rest refused on reading."""
        folder = home / "club"
        folder.mkdir()
        real = {}
        for call, seed in (("K1ABC", 5), ("G4AAA", 6), ("DL1XX", 7)):
            path = folder / f"{call}.voxtrel-run"
            made = subprocess.run([str(simulator()), "--minutes", "1", "--station", call, "--question-seed", str(seed),
                                   "--copy-errors", "0.02", "--run-file", str(path)],
                                  capture_output=True, text=True, check=False)
            self.assertEqual(made.returncode, 0, made.stderr)
            real[call] = json.loads(path.read_text())
        base = real["K1ABC"]
        for k in range(RAISED):
            raised = json.loads(json.dumps(base))
            raised["review"]["score"] += k + 1
            (folder / f"raised-{k:04}.voxtrel-run").write_text(json.dumps(raised))
        for k in range(OTHER_FORM):
            other = dict(base, formatVersion=2, stationCallsign=f"W{k}X")
            (folder / f"form-{k:04}.voxtrel-run").write_text(json.dumps(other))
        for k in range(FILES - len(real) - RAISED - OTHER_FORM):
            (folder / f"note-{k:04}.voxtrel-run").write_text(f"Sked with G4AAA on 14.250, number {k}\n")
        return folder, real

    def open_results(self, ui):
        import pyatspi
        ui.press("Results")
        return ui.find("Results", pyatspi.ROLE_DIALOG, timeout=10)

    def import_folder(self, ui, dialog, folder):
        """As a person chooses a folder of his home: opens it in the chooser (which starts at home), then Import."""
        import pyatspi
        ui.press("Import folder", dialog)
        chooser = ui.find("Import a folder of run files", timeout=10)
        place = ui.find(folder.name, pyatspi.ROLE_TABLE_CELL, chooser, timeout=10)
        actions = place.queryAction()
        actions.doAction([actions.getName(i) for i in range(actions.nActions)].index("activate"))
        # Import takes the folder the chooser is in once it went into it.
        self.assertTrue(wait_for(lambda: not steady_find(chooser, named(folder.name, pyatspi.ROLE_TABLE_CELL)), 10))
        ui.press("Import", chooser)
        self.assertTrue(ui.gone("Import a folder of run files"))

    def test_a_folder_of_thousands_is_imported_with_the_window_answering_and_kept(self):
        import pyatspi
        home = pathlib.Path(self.start(prepare=with_settings("{}")).home)
        folder, real = self.make_club_folder(home)
        voxtrel = self.started[0]
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        ui = Window(self, voxtrel)
        run("xdotool", "windowfocus", "--sync", ui.window)
        dialog = self.open_results(ui)

        probe = Probe(home, voxtrel.process.pid)
        self.assertTrue(probe.ready)
        self.import_folder(ui, dialog, folder)
        # From here on, the import's: the file chooser's own opening and closing are GTK's.
        importing = len(probe.samples())
        dialog = ui.find("Results", pyatspi.ROLE_DIALOG, timeout=10)
        others = ui.find("Other runs", pyatspi.ROLE_LIST_BOX, dialog, timeout=30)
        # Every file is in once it was read; from then on only verdicts come in.
        self.assertTrue(wait_for(lambda: imported(voxtrel.log) == FILES, 120), imported(voxtrel.log))
        all_in = len(probe.samples())
        verdicts = len(real) + RAISED
        self.assertTrue(wait_for(lambda: voxtrel.log.count('msg="run file verified"') == verdicts, 180),
                        voxtrel.log.count('msg="run file verified"'))
        self.assertTrue(ui.gone("Import progress"))
        samples = probe.stop()[importing:]
        all_in -= importing
        (desktop_support.ARTEFACTS / "results-answers.txt").write_text(probe.output.read_text())
        screenshot("results-thousands")

        answers = [ms for ms, _ in samples]
        self.assertGreater(len(answers), 50)
        self.assertLess(max(answers), ANSWER_MS, f"slowest of {len(answers)} answers while importing, in ms")
        # Flat: what the window holds does not grow with the files read, nor with the runs verified.
        memory = [kb for _, kb in samples]
        self.assertLess(max(memory) - memory[0], MEMORY_GROWTH_KB, memory[::25])
        self.assertLess(max(memory[all_in:]) - memory[all_in], MEMORY_GROWTH_KB // 4, memory[all_in::25])

        # The ranking read from its top: each call once by his run that verified, by its checked score, with
        # the runs his call sent (K1ABC's own and the copies of it under his call), then the rest.
        lines = [others.getChildAtIndex(i).name for i in range(others.childCount)]
        self.assertEqual(len(lines), PLACES_SHOWN)
        checked = {call: run_file["review"]["checkedScore"] for call, run_file in real.items()}
        sent = {call: 1 + (RAISED if call == "K1ABC" else 0) for call in real}
        # Equal scores in the order the files were imported: a folder's by name.
        best = sorted(real, key=lambda call: (-checked[call], call))
        for place, call in enumerate(best, 1):
            self.assertEqual(lines[place - 1], f"{place}. {call}, claimed {real[call]['review']['score']}, "
                                               f"checked {checked[call]}, key {fingerprint(real[call]['publicKey'])}, "
                                               f"{sent[call]} run{'s' if sent[call] > 1 else ''}, verified")
        self.assertIn("it was changed after it was made", lines[len(real)])
        ui.press(f"Show {PLACES_SHOWN} more of {FILES - PLACES_SHOWN}", dialog)
        self.assertTrue(wait_for(lambda: others.childCount == 2 * PLACES_SHOWN, 10), others.childCount)
        lines = [others.getChildAtIndex(i).name for i in range(others.childCount)]
        self.assertEqual(len(set(lines)), 2 * PLACES_SHOWN, "the lines shown more are lines of their own")

        # Kept: closed and opened again, the same lines with their verdicts.
        ui.press("Close", dialog)
        self.assertTrue(ui.gone("Results", pyatspi.ROLE_DIALOG))
        dialog = self.open_results(ui)
        others = ui.find("Other runs", pyatspi.ROLE_LIST_BOX, dialog, timeout=30)
        self.assertTrue(wait_for(lambda: others.childCount == PLACES_SHOWN, 30), others.childCount)
        self.assertEqual([others.getChildAtIndex(i).name for i in range(others.childCount)], lines[:PLACES_SHOWN])
        kept = voxtrel.home / "data" / "com.voxtrel.app" / "results"
        # Written after the last verdict, off the loop.
        entries = wait_for(lambda: settled_entries(kept, FILES), 30)
        self.assertTrue(entries)
        reasons = [entry["verification"]["reason"] for entry in entries]
        self.assertEqual(sum(reason == "" for reason in reasons), len(real))
        self.assertEqual(sum("it was changed after it was made" in reason for reason in reasons), RAISED)
        self.assertEqual(sum("in a form this version does not read" in reason for reason in reasons), OTHER_FORM)
        self.assertEqual(len(list((kept / "runs").iterdir())), len(real) + RAISED)

        # Cancel: the runs not verified yet stay, marked so, and nothing more is verified.
        more = home / "more"
        more.mkdir()
        # Runs of their own, each played again to its end when it is verified; copied so badly that those
        # verified rank below the three.
        making = [subprocess.Popen([str(simulator()), "--minutes", "1", "--station", "M0ORE", "--question-seed",
                                    str(100 + k), "--copy-errors", "0.9",
                                    "--run-file", str(more / f"M0ORE-{k:02}.voxtrel-run")],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for k in range(CANCELLED)]
        self.assertEqual([made.wait(timeout=120) for made in making], [0] * CANCELLED)
        verified_before = voxtrel.log.count('msg="run file verified"')
        self.import_folder(ui, dialog, more)
        self.assertTrue(wait_for(lambda: voxtrel.log.count('msg="run file verified"') > verified_before, 60))
        ui.press("Cancel", dialog)
        self.assertTrue(ui.gone("Import progress"))
        entries = wait_for(lambda: settled_entries(kept, FILES + CANCELLED), 60)
        self.assertTrue(entries)
        mine = [entry for entry in entries if pathlib.Path(entry["file"]).parent == more]
        cancelled = sum(entry["verification"]["reason"] == "not verified: the import was cancelled" for entry in mine)
        self.assertEqual(len(mine), CANCELLED)
        self.assertGreater(cancelled, 0)

        def verified_lines():
            return [line for line in voxtrel.log.splitlines() if 'msg="run file verified"' in line and "/more/" in line]
        self.assertTrue(wait_for(lambda: len(verified_lines()) == CANCELLED - cancelled, 10), len(verified_lines()))
        # Only the verification under way when Cancel was pressed gives its verdict after it.
        after = voxtrel.log.split('msg="import cancelled"', 1)[1]
        self.assertLessEqual(sum('msg="run file verified"' in line for line in after.splitlines()), 1)
        screenshot("results-cancelled")

        # Remove: the run at the top, selected as a person clicks it, goes from the list and from the data folder.
        top = others.getChildAtIndex(0)
        removed = top.name
        x, y, width, height = top.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        run("xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1")
        self.assertTrue(wait_for(lambda: top.getState().contains(pyatspi.STATE_SELECTED), 10))
        ui.press("Remove", dialog)
        self.assertTrue(wait_for(lambda: others.getChildAtIndex(0).name == lines[1].replace("2. ", "1. ", 1), 10),
                        others.getChildAtIndex(0).name)
        entries = wait_for(lambda: settled_entries(kept, FILES + CANCELLED - 1), 30)
        self.assertTrue(entries)
        # The top run is one of the three real ones, whose file is named by its call.
        removed_file = str(folder / f"{removed.split(',')[0][3:]}.voxtrel-run")
        self.assertFalse(any(entry["file"] == removed_file for entry in entries), removed_file)
        copies = sum(entry["copied"] for entry in entries)
        self.assertTrue(wait_for(lambda: len(list((kept / "runs").iterdir())) == copies, 10))
        ui.press("Close", dialog)
        self.assertTrue(ui.gone("Results", pyatspi.ROLE_DIALOG))
        dialog = self.open_results(ui)
        others = ui.find("Other runs", pyatspi.ROLE_LIST_BOX, dialog, timeout=30)
        self.assertTrue(wait_for(lambda: others.childCount == PLACES_SHOWN
                                 and others.getChildAtIndex(0).name != removed, 30))

if __name__ == "__main__":
    desktop_support.main(sys.argv)
