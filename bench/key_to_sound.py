# SPDX-License-Identifier: GPL-3.0-or-later
"""Key press to the operator's first sample handed to the sound device, through the real window, its key
hook, the session and SDL (the disk driver, which pulls the mixer as a sound card does). Run under an X
server:
    tests/desktop/run_under_xvfb.sh python3 bench/key_to_sound.py --voxtrel build/bundle/voxtrel [--presses 30]

How it is measured: the benchmark injects F1 into the X server itself (XTest) and reads CLOCK_MONOTONIC
just before it flushes the request, which is when the server stamps the key event. voxtrel runs with
verbose logging, where its player writes, for each segment, the CLOCK_MONOTONIC time at which the device
callback that took the segment's first sample began. The figure is the difference, for the first of the
operator's segments after each press.

With --hold-seconds S the run goes on S seconds after the presses (with --load, every core busy meanwhile);
voxtrel is then ended as a logout ends it, and the mixer's count of outputs that came too late (underruns)
is printed from its log."""
import argparse
import ctypes
import json
import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile
import time

SAMPLE_RATE = 24000
DEVICE_BUFFER_FRAMES = 256
BUDGET_MS = DEVICE_BUFFER_FRAMES * 1000 / SAMPLE_RATE + 5


class XTest:
    def __init__(self):
        self.xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XStringToKeysym.restype = ctypes.c_ulong
        self.xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.xlib.XOpenDisplay(None)

    def press(self, name):
        """Presses and releases the key; returns the CLOCK_MONOTONIC time (ns) at which the press left."""
        keycode = self.xlib.XKeysymToKeycode(self.display, self.xlib.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, keycode, 1, 0)
        sent = time.monotonic_ns()
        self.xlib.XFlush(self.display)
        self.xtst.XTestFakeKeyEvent(self.display, keycode, 0, 0)
        self.xlib.XFlush(self.display)
        return sent


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=False).stdout


def wait_for(condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    return condition()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voxtrel", required=True)
    parser.add_argument("--presses", type=int, default=30)
    parser.add_argument("--hold-seconds", type=int, default=0)
    parser.add_argument("--load", action="store_true")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        home = pathlib.Path(folder)
        config = home / "config" / "com.voxtrel.app"
        config.mkdir(parents=True)
        (config / "settings.json").write_text(json.dumps({
            "setting_station_callsign": "DL1ABC", "setting_contest_duration": 30, "setting_verbose_logging": True}))
        env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"),
                   XDG_CACHE_HOME=str(home / "cache"), SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE="/dev/null")
        env.pop("VOXTREL_DISABLE_AUDIO", None)
        log_file = home / "data" / "com.voxtrel.app" / "log" / "latest.log"
        log = lambda: log_file.read_text(errors="replace") if log_file.exists() else ""
        process = subprocess.Popen([options.voxtrel], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            if not wait_for(lambda: 'msg="application ready"' in log(), 30):
                sys.exit("voxtrel did not start:\n" + log())
            if 'msg="SoLoud initialized"' not in log():
                sys.exit("no sound device:\n" + log())
            window = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                          "--name", "Voxtrel").split(), 10)[-1]
            run("xdotool", "windowfocus", "--sync", window)
            keys = XTest()
            # The keyboard starts in Call: RST, Exchange, then RUN.
            for key in ("Tab", "Tab", "Tab", "Return"):
                keys.press(key)
                time.sleep(0.1)
            if not wait_for(lambda: 'msg="Training started"' in log(), 10):
                sys.exit("the run did not start:\n" + log())
            time.sleep(3)
            latencies = []
            for _ in range(options.presses):
                pressed = keys.press("F1")
                def reached():
                    for match in re.finditer(r"reached the device mine=true delayUs=\d+ deviceClockUs=(\d+)", log()):
                        taken = int(match.group(1)) * 1000
                        if taken >= pressed:
                            return taken
                    return None
                taken = wait_for(reached, 5)
                if taken is None:
                    sys.exit("F1 was never heard:\n" + log())
                latencies.append((taken - pressed) / 1e6)
                time.sleep(2.5)
            underruns = None
            if options.hold_seconds:
                busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"])
                        for _ in range(os.cpu_count() or 1)] if options.load else []
                try:
                    time.sleep(options.hold_seconds)
                finally:
                    for worker in busy:
                        worker.kill()
                process.terminate()
                process.wait(timeout=10)
                found = re.search(r'msg="audio output closing" underruns=(\d+)', log())
                underruns = int(found.group(1)) if found else None
        finally:
            if process.poll() is None:
                process.kill()
            process.wait()
    print(f"F1 to the first sample handed to the device, {len(latencies)} presses: median "
          f"{statistics.median(latencies):.1f} ms, slowest {max(latencies):.1f} ms, fastest {min(latencies):.1f} ms "
          f"(budget: one {DEVICE_BUFFER_FRAMES}-frame buffer + 5 ms = {BUDGET_MS:.1f} ms)")
    if options.hold_seconds:
        print(f"underruns in {options.hold_seconds} s more of the run{' with every core busy' if options.load else ''}: "
              f"{underruns if underruns is not None else 'not reported'}")


if __name__ == "__main__":
    main()
