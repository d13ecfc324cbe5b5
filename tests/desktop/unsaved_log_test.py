# SPDX-License-Identifier: GPL-3.0-or-later
"""The log database held by another program, or on a disk that fills up, as a person meets it in the real
voxtrel: the window waits for it or says so above the log, asks before a run it cannot save, and every QSO
the log showed ends up in the database."""
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import desktop_support  # noqa: E402
from desktop_support import DesktopTest, Window, screenshot, steady_find, wait_for, with_settings  # noqa: E402

SETTINGS = json.dumps({"setting_station_callsign": "DL1ABC", "setting_contest_duration": 5,
                       "setting_contest_id": "CQ-WW-SSB", "setting_question_seed": 7,
                       "setting_lock_question_seed": True})

HOLD = """
import sqlite3, sys
connection = sqlite3.connect(sys.argv[1], isolation_level=None)
connection.execute("PRAGMA journal_mode = WAL")
connection.execute("PRAGMA locking_mode = EXCLUSIVE")
connection.execute("BEGIN EXCLUSIVE")
print("held", flush=True)
sys.stdin.read()
"""


def database_folder(home):
    return home / "data" / "com.voxtrel.app" / "db"


class Holder:
    """Another program that holds the whole database until it is let go, as `sqlite3` in exclusive mode does."""

    def __init__(self, database):
        database.parent.mkdir(parents=True, exist_ok=True)
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", HOLD, str(database)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        assert self.process.stdout.readline().strip() == "held"

    def release(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)


def stored_calls(home):
    with sqlite3.connect(database_folder(home) / "voxtrel_database.sqlite") as connection:
        return [row[0] for row in connection.execute("SELECT callsign FROM qso_table ORDER BY id")]


class UnsavedLogTest(DesktopTest):
    def start_with_home(self, home=None):
        voxtrel = self.start(prepare=None if home else with_settings(SETTINGS), home=home)
        return voxtrel

    def work_a_run(self, ui, voxtrel, qsos, ask=False):
        ui.press("RUN")
        if ask:
            question = ui.find("Practise without saving the log?", timeout=10)
            screenshot("unsaved-log-asks-before-run")
            ui.press("Practise without saving", root=question)
        self.assertTrue(voxtrel.wait_log('msg="Training started"'), voxtrel.log[-2000:])
        run_id = ui.work_qsos(qsos)
        ui.press("STOP")
        return run_id

    def wait_ready(self, voxtrel, starts=1):
        """This start's "application ready": the log of an earlier start in the same home comes before it."""
        ready = wait_for(lambda: voxtrel.log.count('msg="application ready"') >= starts, 40)
        self.assertTrue(ready, voxtrel.log[-3000:])

    def banner(self, ui, voxtrel, beginning):
        found = wait_for(lambda: steady_find(ui.app, lambda n: n.name.startswith(beginning)), 20)
        self.assertIsNotNone(found, voxtrel.log[-3000:])
        return found

    def shown_calls(self, voxtrel, run_id):
        return [re.search(r' call="([^"]*)"', line).group(1) for line in voxtrel.log.splitlines()
                if 'msg="QSO logged"' in line and f'runId="{run_id}"' in line]

    def start_with_the_database_held(self):
        """A second start of the program, whose database another program holds from before it starts."""
        first = self.start_with_home()
        home = first.home
        self.wait_ready(first)
        first.process.kill()
        first.process.wait()
        holder = Holder(database_folder(home) / "voxtrel_database.sqlite")
        voxtrel = self.start_with_home(home)
        return home, holder, voxtrel, Window(self, voxtrel)

    def test_a_database_held_for_a_few_seconds_at_start_is_waited_for(self):
        home, holder, voxtrel, ui = self.start_with_the_database_held()
        banner = self.banner(ui, voxtrel, "Waiting for the log database")
        self.assertIn("python3, process", banner.name)
        screenshot("unsaved-log-waiting")
        holder.release()
        self.wait_ready(voxtrel, 2)
        screenshot("unsaved-log-waited")
        self.assertTrue(ui.gone("Log saving"), voxtrel.log[-3000:])
        run_id = self.work_a_run(ui, voxtrel, 1)
        self.assertTrue(wait_for(lambda: len(stored_calls(home)) == 1, 10))
        self.assertEqual(stored_calls(home), self.shown_calls(voxtrel, run_id))
        self.assertNotIn("in-memory database", voxtrel.log)

    def test_a_run_worked_while_the_database_is_held_is_written_at_the_next_start(self):
        home, holder, voxtrel, ui = self.start_with_the_database_held()
        self.wait_ready(voxtrel, 2)
        banner = self.banner(ui, voxtrel, "Your log cannot be saved: the log database is in use by another program"
                                          " (python3, process")
        screenshot("unsaved-log-banner")
        run_id = self.work_a_run(ui, voxtrel, 2, ask=True)
        shown = self.shown_calls(voxtrel, run_id)
        self.assertEqual(len(shown), 2)
        self.assertTrue(wait_for(lambda: "2 QSOs are kept beside it" in ui.find_where(
            lambda n: n.name.startswith("Your log cannot be saved")).name, 10))
        # The window closes as a person closes it; only then is the database let go.
        voxtrel.process.terminate()
        voxtrel.process.wait(timeout=15)
        holder.release()
        self.assertEqual(stored_calls(home), [])
        again = self.start_with_home(home)
        self.wait_ready(again, 3)
        self.assertIn('unsaved_taken=2', again.log)
        self.assertEqual(stored_calls(home), shown)
        Window(self, again).find_where(lambda n: "logged while the log could not be saved" in n.name, timeout=10)
        self.assertEqual(list((database_folder(home) / "unsaved").glob("*.jsonl")), [])

    def test_a_disk_that_fills_during_a_run_loses_nothing_and_is_not_taken_for_damage(self):
        if os.geteuid() != 0:
            self.skipTest("mounting a small file system needs root")
        voxtrel = self.start_with_home()
        home = voxtrel.home
        self.wait_ready(voxtrel)
        voxtrel.process.terminate()
        voxtrel.process.wait(timeout=15)
        folder = database_folder(home)
        kept = home / "db-before"
        shutil.copytree(folder, kept)
        shutil.rmtree(folder)
        folder.mkdir()
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=24m", "tmpfs", str(folder)], check=True)
        self.addCleanup(lambda: subprocess.run(["umount", "-l", str(folder)], check=False))
        for entry in kept.iterdir():
            shutil.copy2(entry, folder / entry.name)

        voxtrel = self.start_with_home(home)
        ui = Window(self, voxtrel)
        self.wait_ready(voxtrel, 2)
        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Training started"'), voxtrel.log[-2000:])
        run_id = ui.work_qsos(1)
        filler = folder / "filler"
        subprocess.run(["dd", "if=/dev/zero", f"of={filler}", "bs=64k"], capture_output=True, check=False)
        ui.work_qsos(2)
        banner = self.banner(ui, voxtrel, "Your log cannot be saved: the disk is full")
        screenshot("unsaved-log-disk-full")
        self.assertIn("QSO", banner.name)
        ui.press("STOP")
        filler.unlink()
        self.assertTrue(ui.gone("Log saving") or wait_for(lambda: ui.gone("Log saving"), 20))
        shown = self.shown_calls(voxtrel, run_id)
        self.assertEqual(len(shown), 3)
        self.assertTrue(wait_for(lambda: stored_calls(home) == shown, 20), (stored_calls(home), shown))
        voxtrel.process.terminate()
        voxtrel.process.wait(timeout=15)
        again = self.start_with_home(home)
        self.wait_ready(again, 3)
        self.assertNotIn("moved aside", again.log)
        self.assertEqual([p.name for p in folder.glob("*.not-a-database*")], [])
        self.assertEqual(stored_calls(home), shown)


if __name__ == "__main__":
    desktop_support.main(sys.argv)
