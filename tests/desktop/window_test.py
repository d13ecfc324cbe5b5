# SPDX-License-Identifier: GPL-3.0-or-later
"""The real voxtrel under Xvfb, used and read as a person would: its log, its window and its
accessibility tree. Screenshots are kept in the artefacts folder."""
import pathlib
import shutil
import signal
import sys
import tempfile
import time

import desktop_support
from desktop_support import (DesktopTest, SharedWindowTest, accessible_app, find_accessible, named,
                             pretend_window_manager, run, screenshot, wait_for, with_settings)


class WindowTest(SharedWindowTest):
    """A fresh profile's window, and the starts that need one of their own."""

    def test_two_starts_give_two_windows(self):
        first, second = self.shared, self.start()
        self.assertTrue(second.wait_log('msg="application ready"'))
        self.assertTrue(wait_for(first.window, 10))
        self.assertTrue(wait_for(second.window, 10))
        self.assertNotEqual(first.window(), second.window())

    def test_a_bundle_without_its_callsigns_shows_the_failure_and_copies_diagnostics(self):
        bundle = pathlib.Path(tempfile.mkdtemp(prefix="voxtrel-bundle-"))
        try:
            shutil.copytree(pathlib.Path(desktop_support.PROGRAM).parent, bundle, dirs_exist_ok=True, symlinks=True)
            (bundle / "assets" / "callsign" / "callsigns.txt").unlink()
            voxtrel = self.start(program=str(bundle / "voxtrel"))
            self.assertTrue(voxtrel.wait_log('msg="startup failed"'), voxtrel.log)
            app = accessible_app(voxtrel.process.pid)
            self.assertIsNotNone(app, "the program is on the accessibility bus")
            heading = wait_for(lambda: find_accessible(app, named("Voxtrel failed to start")), 10)
            self.assertIsNotNone(heading)
            copy = find_accessible(app, named("Copy diagnostics"))
            self.assertIsNotNone(copy)
            self.assertIsNotNone(find_accessible(app, named("Export logs")))
            copy.queryAction().doAction(0)
            clipboard = wait_for(lambda: run("xclip", "-o", "-selection", "clipboard"), 10)
            self.assertTrue(clipboard.startswith("Voxtrel diagnostic summary"), clipboard)
            self.assertIn("callsign_loaded failed", clipboard)
            self.assertTrue(wait_for(lambda: find_accessible(app, named("Diagnostics copied")), 5))
            screenshot("startup-failure")
        finally:
            shutil.rmtree(bundle, ignore_errors=True)

    def test_every_data_folder_unwritable_shows_the_database_warning_and_still_runs(self):
        bundle = pathlib.Path(tempfile.mkdtemp(prefix="voxtrel-bundle-"))
        try:
            shutil.copytree(pathlib.Path(desktop_support.PROGRAM).parent, bundle, dirs_exist_ok=True, symlinks=True)
            (bundle / "db").write_text("a file where the database folder would go")

            def unwritable(home):
                # The same in the data and temporary folders: no folder can hold the database.
                for root in (home / "data" / "com.voxtrel.app", home / "tmp"):
                    root.mkdir(parents=True)
                    (root / "db").write_text("not a folder")

            voxtrel = self.start(program=str(bundle / "voxtrel"), prepare=unwritable)
            self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log)
            app = accessible_app(voxtrel.process.pid)
            self.assertIsNotNone(app)
            toast = wait_for(lambda: find_accessible(app, named("History database")), 10)
            self.assertIsNotNone(toast, "the start-up warning is shown")
            screenshot("database-warning")
        finally:
            shutil.rmtree(bundle, ignore_errors=True)

    def test_gnome_shell_on_x11_gets_a_header_bar_other_window_managers_a_plain_title(self):
        self.assertIsNone(find_accessible(self.ui.app, named("Close", None)))
        pretend_window_manager("GNOME Shell")
        try:
            shell = self.start()
            self.assertTrue(shell.wait_log('msg="application ready"'))
            shell_app = accessible_app(shell.process.pid)
            self.assertIsNotNone(wait_for(lambda: find_accessible(shell_app, named("Close", None)), 10))
            screenshot("header-bar")
        finally:
            pretend_window_manager(None)

    def test_run_from_the_keyboard_fills_the_rst_and_stop_ends_it(self):
        voxtrel = self.start(
            prepare=with_settings('{"setting_station_callsign": "DL1ABC", "setting_contest_duration": 1}'))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'))
        window = wait_for(voxtrel.window, 10)
        app = accessible_app(voxtrel.process.pid)
        run_button = wait_for(lambda: find_accessible(app, named("RUN")), 10)
        self.assertIsNotNone(run_button)
        run("xdotool", "windowfocus", "--sync", window)
        # The keyboard starts in Call; then RST, Exchange, RUN/STOP: the function-key pad never takes the focus.
        run("xdotool", "key", "--delay", "100", "Tab", "Tab", "Tab", "Return")
        self.assertTrue(voxtrel.wait_log('msg="Training started"'), voxtrel.log)
        self.assertTrue(wait_for(lambda: find_accessible(app, named("STOP")), 5))
        caller = wait_for(lambda: [line for line in voxtrel.log.splitlines() if "Answer served" in line], 10)
        call = caller[-1].split(' call="')[1].split('"')[0]
        run("xdotool", "type", "--delay", "40", call.lower() + "-")
        run("xdotool", "key", "Return")
        self.assertTrue(voxtrel.wait_log("event=SubmitCallAndHisExchange"), voxtrel.log)
        import pyatspi
        fields = {name: find_accessible(app, named(name, pyatspi.ROLE_TEXT)) for name in ("Call", "RST", "Exchange")}
        self.assertTrue(wait_for(lambda: fields["RST"].queryText().getText(0, -1) == "59", 10))
        self.assertEqual(fields["Call"].queryText().getText(0, -1), call)
        exchange = caller[-1].split(' exchange="')[1].split('"')[0]
        run("xdotool", "type", "--delay", "40", exchange)
        run("xdotool", "key", "Return")
        # The QSO appears in the log table, and the fields are cleared for the next caller.
        self.assertTrue(voxtrel.wait_log('msg="QSO logged"'), voxtrel.log)
        self.assertTrue(wait_for(lambda: find_accessible(app, named(call, pyatspi.ROLE_TABLE_CELL)), 10))
        self.assertTrue(wait_for(lambda: fields["Call"].queryText().getText(0, -1) == "", 10))
        # The time strip and the rate box follow the run's ticks.
        self.assertTrue(wait_for(lambda: find_accessible(app, lambda n: n.name.startswith("00:00:0")
                                                          and n.name != "00:00:00"), 5))
        self.assertIsNotNone(find_accessible(app, named("QSO Records")))
        self.assertIsNotNone(find_accessible(app, named("Verified")))
        # The keyboard reference opens over the running page and closes again; the run goes on.
        find_accessible(app, named("Keyboard reference", pyatspi.ROLE_PUSH_BUTTON)).queryAction().doAction(0)
        dialog = wait_for(lambda: find_accessible(app, named("Keyboard reference dialog")), 5)
        self.assertIsNotNone(dialog)
        self.assertIsNotNone(find_accessible(app, named("submit your record")))
        screenshot("keyboard-reference")
        find_accessible(dialog, named("Close", pyatspi.ROLE_PUSH_BUTTON)).queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: find_accessible(app, named("Keyboard reference dialog")) is None, 5))
        screenshot("run-going")
        find_accessible(app, named("STOP")).queryAction().doAction(0)
        self.assertTrue(voxtrel.wait_log('msg="Training stopped"'))
        self.assertIn('reason="stopped"', voxtrel.log)
        self.assertTrue(wait_for(lambda: find_accessible(app, named("RUN")), 5))

    def test_run_without_a_station_callsign_says_what_is_missing(self):
        self.ui.press("RUN")
        self.assertTrue(wait_for(lambda: find_accessible(self.ui.app, named("Please set station callsign")), 5))
        self.assertNotIn("Training started", self.shared.log)


class ExitTest(DesktopTest):
    """How the window ends: closed, hung at exit, closed during a run."""

    def test_boots_shows_its_window_and_exits_cleanly_when_closed(self):
        voxtrel = self.start(arguments=["--unknown", "extra"], VOXTREL_TEST_CLOSE_WINDOW_AFTER="6")
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log)
        for number, step in enumerate(["log_ready", "platform", "runtime_env_probe", "storage_probe", "soloud_init",
                                       "prefs_ready", "worker_manager_init", "db_ready", "dxcc_loaded",
                                       "callsign_loaded"], start=1):
            self.assertIn(f"BOOT {number:02d} {step} ok", voxtrel.log)
        window = wait_for(voxtrel.window, 10)
        self.assertTrue(window)
        geometry = wait_for(lambda: "Width: 1280" in run("xwininfo", "-id", window) and
                            run("xwininfo", "-id", window), 5)
        self.assertIn("Height: 720", geometry)
        self.assertIn("Map State: IsViewable", geometry)
        self.assertIn('"Voxtrel"', run("xprop", "-id", window, "WM_NAME"))
        self.assertIn("minimum size: 1024 by 650", run("xprop", "-id", window, "WM_NORMAL_HINTS"))
        screenshot("home-page")

        started = time.monotonic()
        self.assertTrue(voxtrel.wait_log('msg="exit requested"'))
        self.assertIn('msg="closing window by test hook"', voxtrel.log)
        self.assertEqual(voxtrel.process.wait(timeout=5), 0)
        self.assertLess(time.monotonic() - started, 5)
        self.assertTrue(voxtrel.log.endswith("\n"))

    def test_a_hung_exit_is_ended_by_the_fallback_and_is_no_success(self):
        voxtrel = self.start(VOXTREL_TEST_CLOSE_WINDOW_AFTER="2", VOXTREL_TEST_EXIT_HANG="1")
        self.assertTrue(voxtrel.wait_log('msg="closing window by test hook"'))
        requested = time.monotonic()
        status = voxtrel.process.wait(timeout=10)
        elapsed = time.monotonic() - requested
        self.assertNotEqual(status, 0)
        self.assertGreater(elapsed, 4)
        self.assertIn('msg="exit fallback fired"', voxtrel.log)

    def test_closing_the_window_during_a_run_keeps_its_review(self):
        voxtrel = self.start(
            prepare=with_settings('{"setting_station_callsign": "DL1ABC", "setting_contest_duration": 5}'),
            VOXTREL_TEST_CLOSE_WINDOW_AFTER="7")
        self.assertTrue(voxtrel.wait_log('msg="application ready"'))
        app = accessible_app(voxtrel.process.pid)
        wait_for(lambda: find_accessible(app, named("RUN")), 10).queryAction().doAction(0)
        self.assertTrue(voxtrel.wait_log('msg="Training started"'))
        self.assertEqual(voxtrel.process.wait(timeout=15), 0)
        log = voxtrel.log
        self.assertLess(log.index('msg="exit requested"'), log.index('msg="Training stopped"'))
        self.assertIn('reason="stopped"', log)
        self.assertNotIn("training stop failed", log)
        settings = (voxtrel.home / "config" / "com.voxtrel.app" / "settings.json").read_text()
        self.assertIn("setting_session_history", settings)


class ExitWithSoundTest(DesktopTest):
    """Exit signals and a hung exit while a run plays its sound."""

    def test_exit_signals_with_sound_on_end_a_run_by_the_exit_flow(self):
        for name in ("SIGTERM", "SIGINT", "SIGHUP"):
            with self.subTest(name):
                voxtrel, sound = self.start_run_with_sound()
                voxtrel.process.send_signal(getattr(signal, name))
                self.assertEqual(voxtrel.process.wait(timeout=5), 0)
                log = voxtrel.log
                self.assertIn(f'msg="exit signal received" signal="{name}"', log)
                self.assertLess(log.index('msg="exit signal received"'), log.index('msg="Training stopped"'))
                self.assertIn('reason="stopped"', log)
                self.assertNotIn("failed", log[log.index('msg="exit requested"'):])
                self.assertNotIn("exit fallback fired", log)
                settings = (voxtrel.home / "config" / "com.voxtrel.app" / "settings.json").read_text()
                self.assertIn("setting_session_history", settings)
                self.assertGreater(sound.stat().st_size, 0)

    def test_a_hung_exit_with_sound_on_is_ended_by_the_fallback(self):
        voxtrel, _ = self.start_run_with_sound(VOXTREL_TEST_EXIT_HANG="1")
        requested = time.monotonic()
        voxtrel.process.send_signal(signal.SIGTERM)
        status = voxtrel.process.wait(timeout=10)
        self.assertNotEqual(status, 0)
        self.assertGreater(time.monotonic() - requested, 4)
        self.assertIn('msg="exit fallback fired"', voxtrel.log)

    def start_run_with_sound(self, **environment):
        """The window with a run going and its sound playing into a file through SDL's disk driver."""
        home = pathlib.Path(tempfile.mkdtemp(prefix="voxtrel-desktop-"))
        sound = home / "sound.raw"
        voxtrel = self.start(
            prepare=with_settings('{"setting_station_callsign": "DL1ABC", "setting_contest_duration": 5}'),
            home=home, VOXTREL_DISABLE_AUDIO="0", SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(sound),
            **environment)
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log[-3000:])
        app = accessible_app(voxtrel.process.pid)
        wait_for(lambda: find_accessible(app, named("RUN")), 10).queryAction().doAction(0)
        self.assertTrue(voxtrel.wait_log('msg="Answer served"'), voxtrel.log[-3000:])
        self.assertTrue(wait_for(lambda: sound.exists() and sound.stat().st_size > 0, 10))
        return voxtrel, sound


if __name__ == "__main__":
    desktop_support.main(sys.argv)
