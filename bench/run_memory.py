# SPDX-License-Identifier: GPL-3.0-or-later
"""Memory of a long run: the resident memory of voxtrel-sim read at every second of its run clock over
runs of growing length (an advanced lifelike on-air pile-up, the heaviest), and its CPU time against the
run's length. What a run must keep grows by kilobytes per QSO, so after its first minutes a run's memory
should stay flat: the figure is the lowest reading of each ten minutes of the run clock (what the process
holds between its moments of speech), the growth from the second ten minutes to the highest of those
after, and the peak apart (the end, when the run's review, event log and run file are written at once).
The simulator draws its run clock on a terminal, so it is given one.
    python3 bench/run_memory.py --sim build/bundle/voxtrel-sim [--minutes 10 60 120]"""
import argparse
import os
import pty
import re
import select
import subprocess

# Each stretch of the run clock whose lowest reading is given; the first is the run's start (the voices
# read, the speech of the pile-up of the moment kept), not its growth.
WINDOW_MINUTES = 10
CLOCK = re.compile(rb"\] +(\d+):(\d\d) /")


def resident_megabytes(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except FileNotFoundError:
        pass
    return None


def run(sim, minutes):
    command = [sim, "--mode", "pileup", "--difficulty", "advanced", "--on-air", "--lifelike",
               "--minutes", str(minutes), "--question-seed", "7"]
    terminal, clock = pty.openpty()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=clock)
    os.close(clock)
    # The lowest resident memory in each stretch of the run clock, as the clock is drawn.
    lowest = {}
    drawn = b""
    while True:
        ready, _, _ = select.select([terminal], [], [], 1.0)
        if not ready:
            if process.poll() is not None:
                break
            continue
        try:
            chunk = os.read(terminal, 4096)
        except OSError:
            break
        if not chunk:
            break
        drawn = (drawn + chunk)[-256:]
        found = CLOCK.findall(drawn)
        if found:
            window = int(found[-1][0]) // WINDOW_MINUTES
            megabytes = resident_megabytes(process.pid)
            if megabytes and window < minutes // WINDOW_MINUTES:
                lowest[window] = min(megabytes, lowest.get(window, megabytes))
    os.close(terminal)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{' '.join(command)} failed")
    return {"peak": usage.ru_maxrss / 1024, "cpu": usage.ru_utime + usage.ru_stime,
            "lowest": [lowest[window] for window in sorted(lowest)]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", required=True)
    parser.add_argument("--minutes", type=int, nargs="+", default=[10, 60, 120])
    options = parser.parse_args()
    for minutes in options.minutes:
        figures = run(options.sim, minutes)
        lowest = figures["lowest"]
        flat = (f"lowest of each {WINDOW_MINUTES} minutes " + " ".join(f"{mb:.1f}" for mb in lowest) +
                f" MB, +{100 * (max(lowest[1:]) / lowest[1] - 1):.1f} % after the first" if len(lowest) > 2 else
                "too short to read")
        print(f"{minutes:4d}-minute pile-up: {flat}, peak resident {figures['peak']:6.1f} MB, "
              f"CPU {figures['cpu']:6.2f} s, {minutes * 60 / figures['cpu']:5.0f}x real time")


if __name__ == "__main__":
    main()
