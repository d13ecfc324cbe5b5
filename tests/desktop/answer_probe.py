# SPDX-License-Identifier: GPL-3.0-or-later
"""Asks a running program's window a question through the accessibility bus, as a screen reader does, again
and again until it is told to stop (its standard input closes), and writes one line per answer: how many
milliseconds the answer took, and the program's resident memory in KB at that moment.

    answer_probe.py PID WINDOW_NAME OUTPUT"""
import pathlib
import sys
import threading
import time


def rss_kb(pid):
    """None once the program is gone."""
    try:
        status = pathlib.Path(f"/proc/{pid}/status").read_text()
    except OSError:
        return None
    return next((int(line.split()[1]) for line in status.splitlines() if line.startswith("VmRSS:")), None)


def window_of(pid, name):
    import pyatspi
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    for window in app:
                        if window is not None and window.name == name:
                            return window
            except Exception:
                continue
        time.sleep(0.2)
    return None


def main(pid, name, output):
    window = window_of(pid, name)
    if window is None:
        sys.exit(f"no window {name!r} of process {pid}")
    stopped = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stopped.set()), daemon=True).start()
    # The first question sets up what the bus needs for the ones after: not the program's time.
    window.queryComponent().getExtents(0)
    with open(output, "w") as lines:
        print("ready", flush=True)
        while not stopped.is_set():
            asked = time.monotonic()
            # Not a value the bus keeps for itself: only the program's own loop can answer it.
            window.queryComponent().getExtents(0)
            answered = time.monotonic()
            memory = rss_kb(pid)
            if memory is None:
                break
            lines.write(f"{(answered - asked) * 1000:.1f} {memory}\n")
            lines.flush()
            time.sleep(0.02)


if __name__ == "__main__":
    main(int(sys.argv[1]), sys.argv[2], sys.argv[3])
