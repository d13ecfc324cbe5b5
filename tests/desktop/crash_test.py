# SPDX-License-Identifier: GPL-3.0-or-later
"""Crash capture in the real window: an unhandled error brings up the crash page, a second one only adds
to the log, "Send report" files it with a loopback stand-in for the issue tracker, and a process killed by
a fatal signal leaves its record and is offered at the next start."""
import json
import pathlib
import signal
import subprocess
import sys
import tempfile

import desktop_support
from desktop_support import DesktopTest, accessible_app, find_accessible, named, run, screenshot, wait_for, with_settings

TRACKER = pathlib.Path(__file__).resolve().parent.parent / "support" / "loopback_tracker.py"
TOKEN = "ghp_" + "t0ken" * 7


class Tracker:
    """The loopback tracker with a certificate made for this test."""

    def __init__(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="voxtrel-tracker-"))
        self.cert, key = self.folder / "cert.pem", self.folder / "key.pem"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key), "-out",
                        str(self.cert), "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                        "subjectAltName=IP:127.0.0.1"], check=True, capture_output=True)
        self.record = self.folder / "requests.jsonl"
        self.process = subprocess.Popen(["/usr/bin/python3", str(TRACKER), str(self.cert), str(key), str(self.record)],
                                        stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline())

    def requests(self):
        if not self.record.exists():
            return []
        return [json.loads(line) for line in self.record.read_text().splitlines()]

    def environment(self):
        return {"VOXTREL_CRASH_REPORTER_API_HOST": f"https://127.0.0.1:{self.port}",
                "VOXTREL_CRASH_REPORTER_OWNER": "voxtrel", "VOXTREL_CRASH_REPORTER_REPOSITORY": "voxtrel",
                "VOXTREL_CRASH_REPORTER_TOKEN": TOKEN, "VOXTREL_CRASH_REPORTER_CA_FILE": str(self.cert)}

    def stop(self):
        self.process.kill()
        self.process.wait()


class CrashTest(DesktopTest):
    def test_an_unhandled_error_shows_the_crash_page_and_send_report_files_it(self):
        import pyatspi
        tracker = Tracker()
        self.addCleanup(tracker.stop)
        # RUN raises inside the run's detached start, a key press inside the window's key handler.
        profile = {"setting_station_callsign": "DL1ABC", "setting_contest_duration": 5}
        voxtrel = self.start(prepare=with_settings(json.dumps(profile)),
                             VOXTREL_TEST_FAULTS="run-start,key-press", **tracker.environment())
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log)
        self.assertIn('msg="error handling ready" canSend=true', voxtrel.log)
        app = accessible_app(voxtrel.process.pid)
        wait_for(lambda: find_accessible(app, named("RUN", pyatspi.ROLE_PUSH_BUTTON)), 10).queryAction().doAction(0)
        page = wait_for(lambda: find_accessible(app, named("Voxtrel hit an unexpected error")), 10)
        self.assertIsNotNone(page, voxtrel.log[-3000:])
        for button in ("Send report", "Export logs", "Copy diagnostics", "Close"):
            self.assertIsNotNone(find_accessible(page, named(button, pyatspi.ROLE_PUSH_BUTTON)), button)
        self.assertTrue(voxtrel.wait_log('msg="Unhandled error"'))
        self.assertIn('error_type="voxtrel::ui::TestFault"', voxtrel.log)
        self.assertNotIn("machineId", voxtrel.log)
        screenshot("crash-page")

        # A second error, from a toolkit handler this time: logged, but no second page.
        run("xdotool", "key", "x")
        self.assertTrue(voxtrel.wait_log("Test fault raised in key-press", 10), voxtrel.log[-3000:])
        pages = pyatspi.findAllDescendants(app, named("Voxtrel hit an unexpected error", pyatspi.ROLE_PANEL))
        self.assertEqual(len(pages), 1)

        find_accessible(page, named("Send report", pyatspi.ROLE_PUSH_BUTTON)).queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: find_accessible(app, named("Crash report submitted")), 20), voxtrel.log[-3000:])
        self.assertTrue(wait_for(lambda: find_accessible(app, named("Voxtrel hit an unexpected error")) is None, 5))
        requests = tracker.requests()
        self.assertEqual([(r["method"], r["path"]) for r in requests],
                         [("GET", "/repos/voxtrel/voxtrel/issues?state=open&per_page=100"),
                          ("POST", "/repos/voxtrel/voxtrel/issues")])
        for request in requests:
            headers = {key.lower(): value for key, value in request["headers"].items()}
            self.assertEqual(headers["authorization"], "Bearer " + TOKEN)
            self.assertEqual(headers["user-agent"], "voxtrel-crash-reporter")
            self.assertEqual(headers["accept"], "application/vnd.github+json")
            self.assertEqual(headers["content-type"], "application/json; charset=utf-8")
            self.assertEqual(headers["x-github-api-version"], "2022-11-28")
            self.assertNotIn(TOKEN, request["body"])
            self.assertNotIn(str(voxtrel.home), request["body"])
        issue = json.loads(requests[1]["body"])
        self.assertEqual(issue["labels"], ["crash"])
        self.assertTrue(issue["title"].startswith("[crash] voxtrel::ui::TestFault · "), issue["title"])
        self.assertIn("## Log tail", issue["body"])
        self.assertNotIn(TOKEN, voxtrel.log)
        screenshot("crash-report-submitted")

    def test_a_fatal_signal_leaves_its_record_and_is_offered_at_the_next_start(self):
        import pyatspi
        voxtrel = self.start(prepare=with_settings('{"setting_station_callsign": "DL1ABC"}'))
        self.assertTrue(voxtrel.wait_log('msg="application ready"'))
        voxtrel.process.send_signal(signal.SIGSEGV)
        self.assertEqual(voxtrel.process.wait(timeout=10), -signal.SIGSEGV)
        self.assertIn('msg="Fatal signal" signal="SIGSEGV"', voxtrel.log)
        self.assertIn("  backtrace:", voxtrel.log)

        again = self.start(home=voxtrel.home)
        app = accessible_app(again.process.pid)
        page = wait_for(lambda: find_accessible(app, named("Voxtrel hit an unexpected error")), 15)
        self.assertIsNotNone(page)
        self.assertTrue(wait_for(lambda: find_accessible(page, lambda node: "Fatal signal SIGSEGV" in (node.name or "")), 15),
                        again.log[-2000:])
        # Nothing is configured to send to: three buttons.
        self.assertIsNone(find_accessible(page, named("Send report", pyatspi.ROLE_PUSH_BUTTON)))
        for button in ("Export logs", "Copy diagnostics", "Close"):
            self.assertIsNotNone(find_accessible(page, named(button, pyatspi.ROLE_PUSH_BUTTON)), button)
        screenshot("crash-page-after-a-fatal-signal")
        find_accessible(page, named("Close", pyatspi.ROLE_PUSH_BUTTON)).queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: find_accessible(app, named("Voxtrel hit an unexpected error")) is None, 5))
        self.assertFalse((voxtrel.home / "data" / "com.voxtrel.app" / "log" / "crash-marker").exists())


if __name__ == "__main__":
    desktop_support.main(sys.argv)
