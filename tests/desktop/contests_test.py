# SPDX-License-Identifier: GPL-3.0-or-later
"""Contests as files in the real window: a Sweepstakes run whose exchange of several values is typed with
blanks between them, the station card asking for what Sweepstakes sends, and the operator's own contest
files read at start, one beside the shipped contests and one refused with its reason in a notice."""
import json
import pathlib
import sqlite3
import sys

import desktop_support
from desktop_support import DesktopTest, Window, run_ids, screenshot, stored, wait_for, with_settings

SETTINGS = {
    "setting_station_callsign": "K1ABC",
    "setting_contest_duration": 2,
    "setting_contest_id": "ARRL-SS-SSB",
    "setting_station_exchange_ARRL-SS-SSB": json.dumps({"values": {"precedence": "A", "check": "85",
                                                                    "section": "CT"}}),
}


def assets():
    return pathlib.Path(desktop_support.PROGRAM).parent / "assets"


def prepare(home):
    with_settings(json.dumps(SETTINGS))(home)
    contests = home / "config" / "com.voxtrel.app" / "contests"
    contests.mkdir()
    mine = json.loads((assets() / "contests" / "02-CQ-WW-SSB.json").read_text())
    mine.update(id="MY-CQ-WW", name="My CQ WW")
    (contests / "my-cq-ww.json").write_text(json.dumps(mine, indent=2))
    (contests / "broken.json").write_text('{"id": "BROKEN", "name": "Broken"')
    # A folder of broken files: the notice names a few, the log every one.
    for number in range(8):
        (contests / f"z-broken-{number}.json").write_text("[]")


class ContestsTest(DesktopTest):
    def test_sweepstakes_and_the_operators_own_contests(self):
        import pyatspi
        voxtrel = self.start(prepare=prepare)
        self.assertTrue(voxtrel.wait_log('msg="application ready"'), voxtrel.log)
        ui = Window(self, voxtrel)

        # The broken file is named, with why, in the log and in one notice; the good one is a contest.
        ui.find("Contest files")
        self.assertIn('msg="contest file refused"', voxtrel.log)
        self.assertIn("broken.json", voxtrel.log)
        notice = wait_for(lambda: desktop_support.find_accessible(
            ui.app, lambda node: "broken.json: expected JSON, found a syntax error" in (node.name or "")), 5)
        self.assertIsNotNone(notice, "the notice names the file and its reason")
        self.assertIn("and 4 more: see the log", notice.name)
        self.assertIn("z-broken-7.json", voxtrel.log)
        screenshot("contest-files-notice")

        # The cards follow the Sweepstakes definition.
        exchanges = pyatspi.findAllDescendants(ui.app, desktop_support.named("Exchange", pyatspi.ROLE_TEXT))
        self.assertIn("# Precedence Call Check Section", [ui.text_of(node) for node in exchanges])
        for label, value in (("Precedence", "A"), ("Check", "85"), ("Section", "CT")):
            self.assertEqual(ui.text_of(ui.field(label)), value)
        screenshot("sweepstakes-settings")

        ui.press("RUN")
        self.assertTrue(voxtrel.wait_log('msg="Training started"'), voxtrel.log[-3000:])
        run_id = ui.work_qsos(2)
        screenshot("sweepstakes-qsos")
        ui.press("STOP")
        self.assertTrue(voxtrel.wait_log('msg="Training stopped"'))
        database = next((voxtrel.home / "data").rglob("voxtrel_database.sqlite"))
        with sqlite3.connect(database) as connection:
            rows = connection.execute("SELECT callsign, exchange, exchange_correct FROM qso_table WHERE run_id = ?",
                                      (run_id,)).fetchall()
        self.assertEqual(len(rows), 2)
        for call, exchange, sent in rows:
            # Serial, precedence, check and section, typed with blanks between them and logged right.
            self.assertEqual(exchange, sent, call)
            self.assertEqual(len(exchange.split(" ")), 4, exchange)
        ui.press("Close", ui.find("Training review", pyatspi.ROLE_ALERT))

        # The operator's own contest is in the list, after the shipped ones.
        ui.choose("Name", "My CQ WW")
        self.assertTrue(wait_for(lambda: stored(voxtrel).get("setting_contest_id") == "MY-CQ-WW", 5))
        exchanges = pyatspi.findAllDescendants(ui.app, desktop_support.named("Exchange", pyatspi.ROLE_TEXT))
        self.assertIn("59 Zone", [ui.text_of(node) for node in exchanges])
        self.assertEqual(len(run_ids(voxtrel.log)), 1)


if __name__ == "__main__":
    desktop_support.main(sys.argv)
