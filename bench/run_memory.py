# SPDX-License-Identifier: GPL-3.0-or-later
"""Memory of a long run: the peak resident memory of voxtrel-sim over runs of growing length (an advanced
lifelike on-air pile-up, the heaviest), and its CPU time against the run's length. What a run must keep
grows by kilobytes per QSO, so the peak of a two-hour run should stay near that of a one-hour run.
    python3 bench/run_memory.py --sim build/bundle/voxtrel-sim [--minutes 10 60 120]"""
import argparse
import os
import subprocess


def run(sim, minutes):
    command = [sim, "--mode", "pileup", "--difficulty", "advanced", "--on-air", "--lifelike",
               "--minutes", str(minutes), "--question-seed", "7"]
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{' '.join(command)} failed")
    return usage.ru_maxrss / 1024, usage.ru_utime + usage.ru_stime


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", required=True)
    parser.add_argument("--minutes", type=int, nargs="+", default=[10, 60, 120])
    options = parser.parse_args()
    for minutes in options.minutes:
        peak, cpu = run(options.sim, minutes)
        print(f"{minutes:4d}-minute pile-up: peak resident {peak:6.1f} MB, CPU {cpu:6.2f} s, "
              f"{minutes * 60 / cpu:5.0f}x real time")


if __name__ == "__main__":
    main()
