# SPDX-License-Identifier: GPL-3.0-or-later
"""Files a user's profile may hold that the program did not write as it expects: settings of the wrong
kinds, settings nested too deeply or far too large, and history databases that are damaged, foreign, from
a newer version or out of reach. The real window must still reach RUN and end a run with its review, and
voxtrel-sim must still complete its run, with the file kept and the user told."""
import json
import os
import pathlib
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

import desktop_support
from desktop_support import DesktopTest, accessible_app, find_accessible, named, screenshot, wait_for, with_settings

MEMORY_LIMIT_KB = 100 * 1024
# The window itself (some 110 MB) and one maximal call history read as it is kept (some 80 MB), with room.
MAXIMAL_HISTORIES_MEMORY_KB = 400 * 1024
RUNNABLE = {"setting_station_callsign": "DL1ABC", "setting_contest_duration": 1}


def sim_program():
    return str(pathlib.Path(desktop_support.PROGRAM).parent / "voxtrel-sim")


def run_sim(profile, *arguments, as_user=None):
    """voxtrel-sim's exit status, output, error output and peak memory in KB."""
    command = [sim_program(), "--profile", str(profile), "--minutes", "1", "--question-seed", "3", *arguments]
    if as_user is not None:
        command = ["setpriv", f"--reuid={as_user}", f"--regid={as_user}", "--clear-groups", *command]
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(command, stdout=out, stderr=err)
        # The high-water mark of the program itself: a child's usage counted at its end would include
        # the test's own memory, which it had until it started the program.
        memory = 0
        while process.poll() is None:
            memory = max(memory, peak_memory_kb(process.pid))
            time.sleep(0.005)
        out.seek(0)
        err.seek(0)
        return process.returncode, out.read().decode(), err.read().decode(), memory


def peak_memory_kb(pid):
    try:
        for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    except OSError:
        pass  # already gone
    return 0


def nested(depth):
    return "[" * depth + "]" * depth


def history(path, user_version=5, rows=2000):
    """A database of ours with enough rows to span many pages."""
    with sqlite3.connect(path) as database:
        database.execute("CREATE TABLE qso_table (id INTEGER PRIMARY KEY, callsign TEXT)")
        database.execute("CREATE TABLE prefix_table (id INTEGER PRIMARY KEY, call TEXT)")
        database.executemany("INSERT INTO qso_table (callsign) VALUES (?)", [(f"K1ABC{i}",) for i in range(rows)])
        database.execute(f"PRAGMA user_version = {user_version}")
    database.close()


def truncated(path):
    history(path)
    with open(path, "r+b") as file:
        file.truncate(path.stat().st_size // 2)


def random_bytes(path):
    path.write_bytes(bytes((i * 7919) % 251 for i in range(65536)))


def a_folder(path):
    (path / "inside").mkdir(parents=True)


def another_programs(path):
    with sqlite3.connect(path) as database:
        database.execute("CREATE TABLE accounts (id INTEGER PRIMARY KEY, balance REAL)")
    database.close()


def newer_schema(path):
    history(path, user_version=99)


DAMAGED_DATABASES = [("truncated", truncated), ("random bytes", random_bytes), ("a folder", a_folder),
                     ("another program's database", another_programs), ("a newer schema", newer_schema)]


def snapshot(path):
    return path.read_bytes() if path.is_file() else sorted(p.name for p in path.iterdir())


def maximal_call_history(path):
    """A call history as large as the program reads (16 MB), of as many columns as it takes (64), every
    value known: some 37,000 calls."""
    limit = 16 * 1024 * 1024
    letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    lines = ["!!Order!!,Call," + ",".join(f"Column{k}" for k in range(1, 64))]
    size = len(lines[0]) + 1
    for n in range(10 * 26 ** 3):
        call = f"K{n % 10}{letters[n // 10 % 26]}{letters[n // 260 % 26]}{letters[n // 6760 % 26]}"
        line = call + "," + ",".join(f"V{n % 997:03d}{k:02d}" for k in range(1, 64))
        if size + len(line) + 1 > limit:
            break
        lines.append(line)
        size += len(line) + 1
    path.write_text("\n".join(lines) + "\n")


def verifications_of(home):
    """The voxtrel-sim processes verifying a run file of this home's temporary folder, by their ids."""
    found = []
    for process in pathlib.Path("/proc").iterdir():
        try:
            arguments = (process / "cmdline").read_bytes().split(b"\0")
        except OSError:
            continue  # gone, or not ours to read
        if (arguments[0].endswith(b"voxtrel-sim") and b"--verify" in arguments
                and any(argument.startswith(str(home / "tmp").encode()) for argument in arguments)):
            found.append(int(process.name))
    return found


def limits_of(pid):
    """The limits a process runs under, as /proc shows them: {"Max cpu time": "780", ...} (soft limits)."""
    limits = {}
    for line in pathlib.Path(f"/proc/{pid}/limits").read_text().splitlines()[1:]:
        name, soft = line[:26].strip(), line[26:].split()[0]
        limits[name] = soft
    return limits


class HostileFilesTest(DesktopTest):
    def test_hostile_settings_files_lock_out_neither_the_window_nor_the_simulator(self):
        cases = [
            # (name, settings.json text, whether a run can start, whether a setting is reset, moved aside)
            ("a boolean as text", json.dumps({**RUNNABLE, "setting_verbose_logging": "yes"}), True, True, False),
            ("an integer as text", json.dumps({**RUNNABLE, "setting_contest_duration": "abc"}), False, True, False),
            ("a real as text", json.dumps({**RUNNABLE, "setting_audio_volume": "loud"}), True, True, False),
            ("a text as an integer", json.dumps({**RUNNABLE, "setting_station_callsign": 12345}), False, True, False),
            ("a list as text", json.dumps({**RUNNABLE, "setting_session_history": "none"}), True, True, False),
            ("a seed as text", json.dumps({**RUNNABLE, "setting_pending_question_seed": "forty-two"}), True, True,
             False),
            ("1 for 1.0 and 3.0 for 3", '{"setting_station_callsign": "DL1ABC", "setting_contest_duration": 3.0, '
                                        '"setting_audio_volume": 1}', True, False, False),
            ("10^4 nested arrays", json.dumps(RUNNABLE)[:-1] + ', "later": ' + nested(10 ** 4) + "}", False, False,
             True),
            ("10^5 nested arrays", json.dumps(RUNNABLE)[:-1] + ', "later": ' + nested(10 ** 5) + "}", False, False,
             True),
            ("50 MB", json.dumps(RUNNABLE)[:-1] + ', "later": "' + "x" * (50 * 1024 * 1024) + '"}', False, False,
             True),
        ]
        import pyatspi
        for name, text, runnable, reset, moved_aside in cases:
            with self.subTest(name):
                voxtrel = self.start(prepare=with_settings(text))
                self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
                app = accessible_app(voxtrel.process.pid)
                run_button = wait_for(lambda: find_accessible(app, named("RUN", pyatspi.ROLE_PUSH_BUTTON)), 10)
                self.assertIsNotNone(run_button, voxtrel.log[-3000:])
                notice = wait_for(lambda: find_accessible(app, named("Settings reset")), 5 if reset else 1)
                self.assertEqual(notice is not None, reset)
                if reset:
                    self.assertIn('msg="setting of the wrong kind read as its default"', voxtrel.log)
                config = voxtrel.home / "config" / "com.voxtrel.app"
                self.assertEqual((config / "settings.json.corrupt").exists(), moved_aside)
                if moved_aside:
                    self.assertIn('msg="settings file unreadable, starting with defaults"', voxtrel.log)
                else:
                    # A value read as its default stays stored until its setting is written again.
                    self.assertEqual(json.loads((config / "settings.json").read_text()), json.loads(text))
                run_button.queryAction().doAction(0)
                if runnable:
                    self.assertTrue(voxtrel.wait_log('msg="Training started"'), voxtrel.log[-3000:])
                self.assertIsNone(find_accessible(app, named("Voxtrel hit an unexpected error")))
                self.assertLess(peak_memory_kb(voxtrel.process.pid), MEMORY_LIMIT_KB)
                screenshot("hostile-settings-" + name.replace(" ", "-").replace("^", ""))
                voxtrel.stop()

                profile = pathlib.Path(tempfile.mkdtemp(prefix="voxtrel-sim-profile-"))
                self.addCleanup(shutil.rmtree, profile, True)
                with_settings(text)(profile)
                shutil.move(str(profile / "config" / "com.voxtrel.app" / "settings.json"),
                            str(profile / "config" / "settings.json"))
                status, out, err, memory = run_sim(profile)
                self.assertEqual(status, 0, err)
                self.assertGreater(json.loads(out)["qsoCount"], 0)
                self.assertLess(memory, MEMORY_LIMIT_KB)

    def test_five_maximal_call_histories_and_the_window_starts(self):
        def prepare(home):
            with_settings(json.dumps({**RUNNABLE, "setting_contest_id": "CQ-WPX", "setting_assisted": True}))(home)
            folder = home / "config" / "com.voxtrel.app" / "callhistory"
            folder.mkdir(parents=True)
            maximal_call_history(folder / "CQ-WPX.txt")
            for contest in ("CQ-WW-SSB", "ARRL-DX-SSB", "IARU-HF", "NAQP-SSB"):
                shutil.copy(folder / "CQ-WPX.txt", folder / f"{contest}.txt")
        voxtrel = self.start(prepare=prepare)
        self.assertTrue(voxtrel.wait_log('msg="application ready"', 60), voxtrel.log[-3000:])
        self.assertNotIn('msg="startup failed"', voxtrel.log)
        self.assertNotIn('msg="call file refused"', voxtrel.log)
        app = accessible_app(voxtrel.process.pid)
        self.assertIsNotNone(wait_for(lambda: find_accessible(app, named("RUN")), 10))
        # Only the chosen contest's history is kept, each column's name once.
        memory = peak_memory_kb(voxtrel.process.pid)
        screenshot("five-maximal-call-histories")
        self.assertLess(memory, MAXIMAL_HISTORIES_MEMORY_KB, f"{memory} KB")


# The history database and what reads it: a test of its own beside the settings and call histories.
class HistoryDatabaseTest(DesktopTest):
    def test_a_verification_killed_with_the_window_leaves_nothing_at_the_next_start(self):
        import pyatspi
        # A long run in the history, so that its verification is still under way when the window is killed.
        profile = pathlib.Path(tempfile.mkdtemp(prefix="voxtrel-sim-profile-"))
        self.addCleanup(shutil.rmtree, profile, True)
        made = subprocess.run([sim_program(), "--profile", str(profile), "--minutes", "120", "--on-air",
                               "--question-seed", "8"], capture_output=True, text=True, check=False)
        self.assertEqual(made.returncode, 0, made.stderr)

        def prepare(home):
            (home / "config").mkdir(parents=True)
            shutil.copytree(profile / "config", home / "config" / "com.voxtrel.app")
            (home / "data" / "com.voxtrel.app").mkdir(parents=True)
            shutil.copytree(profile / "db", home / "data" / "com.voxtrel.app" / "db")
        voxtrel = self.start(prepare=prepare)
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        app = accessible_app(voxtrel.process.pid)
        wait_for(lambda: find_accessible(app, named("Review past sessions", pyatspi.ROLE_PUSH_BUTTON)),
                 10).queryAction().doAction(0)
        dialog = wait_for(lambda: find_accessible(app, named("Past sessions", pyatspi.ROLE_DIALOG)), 10)
        self.assertIsNotNone(dialog)
        wait_for(lambda: find_accessible(dialog, named("Verify", pyatspi.ROLE_PUSH_BUTTON)),
                 10).queryAction().doAction(0)
        verifying = wait_for(lambda: verifications_of(voxtrel.home), 30)
        self.assertTrue(verifying, "the verification started")
        # Under limits of its own: the longest run's processor time, and a bounded address space.
        limits = limits_of(verifying[0])
        self.assertEqual(limits["Max cpu time"], "780")
        if "ASAN_OPTIONS" not in os.environ:
            # The sanitizers reserve terabytes of address space: their build runs the simulator without it.
            self.assertEqual(limits["Max address space"], str(3 << 30))
        left = sorted(path.name for path in (voxtrel.home / "tmp").iterdir())
        self.assertTrue(any(name.startswith("voxtrel-verify-") for name in left), left)
        screenshot("verification-before-the-window-is-killed")
        voxtrel.process.kill()
        voxtrel.process.wait()
        self.assertTrue(wait_for(lambda: not verifications_of(voxtrel.home), 10), "the verifier ended with the window")

        # The same user starting the program again: his log holds the first start's lines too.
        again = self.start(home=voxtrel.home)
        self.assertTrue(wait_for(lambda: again.log.count('msg="application ready"') == 2, 15), again.log[-3000:])
        self.assertEqual([path.name for path in (again.home / "tmp").iterdir()
                          if path.name.startswith(("voxtrel-verify-", "voxtrel-sim-"))], [])
        self.assertIn('msg="abandoned temporary removed"', again.log)

    def test_a_damaged_history_database_is_kept_and_every_run_ends_with_its_review(self):
        import pyatspi
        for name, make in DAMAGED_DATABASES:
            with self.subTest(name):
                def prepare(home):
                    with_settings(json.dumps({**RUNNABLE, "setting_contest_duration": 5}))(home)
                    folder = home / "data" / "com.voxtrel.app" / "db"
                    folder.mkdir(parents=True)
                    make(folder / "voxtrel_database.sqlite")
                voxtrel = self.start(prepare=prepare)
                database = voxtrel.home / "data" / "com.voxtrel.app" / "db" / "voxtrel_database.sqlite"
                self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
                self.assertIn('msg="database file unusable, moved aside"', voxtrel.log)
                app = accessible_app(voxtrel.process.pid)
                self.assertIsNotNone(wait_for(lambda: find_accessible(app, named("History database")), 10))
                kept = pathlib.Path(str(database) + ".not-a-database")
                self.assertTrue(kept.exists())
                before = snapshot(kept)
                wait_for(lambda: find_accessible(app, named("RUN", pyatspi.ROLE_PUSH_BUTTON)), 10).queryAction().doAction(0)
                self.assertTrue(voxtrel.wait_log('msg="Answer served"'), voxtrel.log[-3000:])
                wait_for(lambda: find_accessible(app, named("STOP", pyatspi.ROLE_PUSH_BUTTON)), 10).queryAction().doAction(0)
                self.assertIsNotNone(wait_for(lambda: find_accessible(app, named("Training review", pyatspi.ROLE_ALERT)), 10),
                                     voxtrel.log[-3000:])
                self.assertIsNone(find_accessible(app, named("Voxtrel hit an unexpected error")))
                self.assertNotIn("Uncaught asynchronous error", voxtrel.log)
                self.assertEqual(snapshot(kept), before, "the kept file is never written")
                screenshot("damaged-database-" + name.replace(" ", "-").replace("'", ""))
                voxtrel.stop()

                profile = pathlib.Path(tempfile.mkdtemp(prefix="voxtrel-sim-profile-"))
                self.addCleanup(shutil.rmtree, profile, True)
                (profile / "db").mkdir()
                make(profile / "db" / "voxtrel_database.sqlite")
                status, out, err, _ = run_sim(profile)
                self.assertEqual(status, 0, err)
                self.assertIn("voxtrel-sim: warning: The file", err)
                self.assertGreater(json.loads(out)["qsoCount"], 0)
                self.assertTrue((profile / "db" / "voxtrel_database.sqlite.not-a-database").exists())

    def test_a_history_database_in_a_read_only_folder_is_left_alone(self):
        if os.geteuid() != 0:
            self.skipTest("the check takes another user's part, which needs root")
        profile = pathlib.Path(tempfile.mkdtemp(prefix="voxtrel-sim-profile-"))
        self.addCleanup(shutil.rmtree, profile, True)
        (profile / "db").mkdir()
        history(profile / "db" / "voxtrel_database.sqlite")
        before = (profile / "db" / "voxtrel_database.sqlite").read_bytes()
        nobody = 65534
        for path in (profile, profile / "db", profile / "db" / "voxtrel_database.sqlite"):
            os.chown(path, nobody, nobody)
        os.chmod(profile / "db", 0o555)
        status, out, err, _ = run_sim(profile, as_user=nobody)
        self.assertEqual(status, 0, err)
        self.assertIn("voxtrel-sim: warning: History is stored in a fallback folder", err)
        self.assertGreater(json.loads(out)["qsoCount"], 0)
        self.assertEqual((profile / "db" / "voxtrel_database.sqlite").read_bytes(), before)
        os.chmod(profile / "db", 0o755)


if __name__ == "__main__":
    desktop_support.main(sys.argv)
