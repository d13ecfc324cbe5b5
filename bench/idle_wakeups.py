# SPDX-License-Identifier: GPL-3.0-or-later
"""How often an idle voxtrel window is woken, beside the barest GTK 3 window: the context switches of
every thread of each process (from /proc/<pid>/task/*/status) over a quiet stretch after start-up, with
voxtrel's audio on. Run under an X server:
    tests/desktop/run_under_xvfb.sh python3 bench/idle_wakeups.py --voxtrel build/bundle/voxtrel \\
        --bare build/bench/bare_gtk_window [--seconds 10] [--driver dummy]
The driver is SDL's: "dummy" needs no sound card and wakes for every buffer as a card would; on a machine
with sound, pass its driver ("pulseaudio", "pipewire", "alsa")."""
import argparse
import pathlib
import tempfile
import time

from window_start import start


def switches(pid):
    total = 0
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        try:
            for line in (task / "status").read_text().splitlines():
                if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                    total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total


def idle_rate(program, home, seconds, audio):
    process, _, _ = start(program, home, audio=audio)
    try:
        time.sleep(1)  # the toasts and the last of start-up settle
        before = switches(process.pid)
        time.sleep(seconds)
        return (switches(process.pid) - before) / seconds
    finally:
        process.terminate()
        process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voxtrel", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--driver", default="dummy")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as home:
        voxtrel = idle_rate(options.voxtrel, home, options.seconds, options.driver)
        bare = idle_rate(options.bare, home, options.seconds, None)
    print(f"idle wake-ups per second over {options.seconds:.0f} s: voxtrel {voxtrel:.1f} "
          f"(audio through SDL's {options.driver} driver), bare GTK window {bare:.1f}")


if __name__ == "__main__":
    main()
