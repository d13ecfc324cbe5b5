# SPDX-License-Identifier: GPL-3.0-or-later
"""Memory of the window over runs worked from the keyboard (on-air sound, the callers of a run): the
resident memory of the idle window once it is ready, the lowest reading of each minute of each run (what the window holds between its moments of
speech), and the reading once each run is over and saved, which should be back at the start's figure. The
robot at the keyboard takes each caller's call and exchange from the log as a person would copy them by
ear. Run under an X server:
    tests/desktop/run_under_xvfb.sh python3 bench/window_memory.py --voxtrel build/bundle/voxtrel \\
        [--runs 2] [--minutes 5]"""
import argparse
import json
import os
import pathlib
import re
import subprocess
import tempfile
import time

from key_to_sound import wait_for
from window_start import resident_megabytes, run

# After start-up and after a run (its review and event log written): the lowest reading over a few seconds.
SETTLE_SECONDS = 3


def settled_megabytes(pid):
    """The lowest reading over a few quiet seconds."""
    readings = []
    ends = time.monotonic() + SETTLE_SECONDS
    while time.monotonic() < ends:
        readings.append(resident_megabytes(pid))
        time.sleep(0.1)
    return min(readings)


class Window:
    def __init__(self, program, home):
        config = home / "config" / "com.voxtrel.app"
        config.mkdir(parents=True)
        self.settings = config / "settings.json"
        env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
                   XDG_CACHE_HOME=str(home / "cache"), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
        env.pop("VOXTREL_DISABLE_AUDIO", None)
        self.log_file = home / "data" / "com.voxtrel.app" / "log" / "latest.log"
        self.process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def log(self):
        return self.log_file.read_text(errors="replace") if self.log_file.exists() else ""

    def expect(self, text, timeout):
        if not wait_for(lambda: text in self.log(), timeout):
            raise RuntimeError(f"never logged {text}:\n{self.log()[-3000:]}")


def work_a_run(window, minutes):
    """Starts a run, works every caller it serves until its time is up; the lowest reading of each minute."""
    runs_before = window.log().count('msg="Training started"')
    run("xdotool", "key", "--delay", "100", "Tab", "Tab", "Tab", "Return")
    if not wait_for(lambda: window.log().count('msg="Training started"') > runs_before, 10):
        raise RuntimeError("the run did not start:\n" + window.log()[-3000:])
    run_id = re.findall(r'msg="Training started" runId="([^"]+)"', window.log())[-1]
    began = time.monotonic()
    lowest = {}
    stopped = f'msg="Training stopped" runId="{run_id}"'

    def read():
        minute = int((time.monotonic() - began) // 60)
        if minute < minutes:
            lowest[minute] = min(resident_megabytes(window.process.pid), lowest.get(minute, float("inf")))

    def served():
        return [(re.search(r' call="([^"]*)"', line).group(1), re.search(r' exchange="([^"]*)"', line).group(1))
                for line in window.log().splitlines() if 'msg="Answer served"' in line and run_id in line]

    run("xdotool", "key", "F1")
    worked = 0
    while stopped not in window.log():
        read()
        callers = served()
        if len(callers) <= worked:
            time.sleep(0.2)
            continue
        call, exchange = callers[worked]
        worked += 1
        # A call is taken once the caller has been heard calling.
        wait_for(lambda: stopped in window.log() or
                 re.findall(r"onTransition: from=\w+ to=(\w+)", window.log())[-1:] == ["WaitingSubmitCall"], 15)
        for keys in ([call.lower()], [exchange]):
            run("xdotool", "type", "--delay", "30", *keys)
            run("xdotool", "key", "Return")
            read()
            time.sleep(0.5)
    return [lowest[minute] for minute in sorted(lowest)], worked


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voxtrel", required=True)
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--minutes", type=int, default=5)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        home = pathlib.Path(folder)
        window = Window(options.voxtrel, home)
        window.settings.write_text(json.dumps({"setting_station_callsign": "DL1ABC",
                                               "setting_contest_duration": options.minutes,
                                               "setting_on_air_sound": True}))
        try:
            window.expect('msg="application ready"', 30)
            ids = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--pid", str(window.process.pid),
                                       "--name", "Voxtrel").split(), 10)
            run("xdotool", "windowfocus", "--sync", ids[-1])
            start = settled_megabytes(window.process.pid)
            print(f"idle window once ready: {start:.1f} MB")
            for number in range(1, options.runs + 1):
                reviews = window.log().count('msg="review takes keys"')
                lowest, worked = work_a_run(window, options.minutes)
                # The review is shown once the run is saved.
                if not wait_for(lambda: window.log().count('msg="review takes keys"') > reviews, 15):
                    raise RuntimeError("no review:\n" + window.log()[-3000:])
                after = settled_megabytes(window.process.pid)
                # Escape closes the review; the keyboard is back in Call.
                run("xdotool", "key", "Escape")
                print(f"run {number} ({options.minutes} minutes, {worked} callers worked): lowest of each minute "
                      + " ".join(f"{mb:.1f}" for mb in lowest)
                      + f" MB; after it {after:.1f} MB ({100 * (after / start - 1):+.1f} % of the start's)")
        finally:
            window.process.terminate()
            window.process.wait()


if __name__ == "__main__":
    main()
