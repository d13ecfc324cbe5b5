# SPDX-License-Identifier: GPL-3.0-or-later
"""Start to first frame of voxtrel against the barest GTK 3 window, side by side in one run under Xvfb
(median of N starts each), start to "application ready" (read from the log's time of that line; the bare
window is ready once drawn), and the resident memory of voxtrel's idle window. Run under an X server:
    tests/desktop/run_under_xvfb.sh python3 bench/window_start.py --voxtrel build/bundle/voxtrel \\
        --bare build/bench/bare_gtk_window [--starts 10]
The window counts as drawn once it is mapped and fully opaque (voxtrel keeps it transparent until its
first frame). Both run with GDK_GL=disable, as voxtrel sets it for itself, so the yardstick loads no GL
driver either."""
import argparse
import datetime
import os
import pathlib
import statistics
import subprocess
import tempfile
import time


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=False).stdout


def drawn(pid):
    ids = run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "Voxtrel").split()
    if not ids:
        return False
    opacity = run("xprop", "-id", ids[-1], "_NET_WM_WINDOW_OPACITY")
    return "not found" in opacity or "no such atom" in opacity or "4294967295" in opacity


def ready_after(log, began_wall, process):
    """Seconds from the start to the log's "application ready" line of this start, once it is written."""
    while process.poll() is None:
        if log.exists():
            for line in log.read_text(errors="replace").splitlines():
                if 'msg="application ready"' in line:
                    stamp = datetime.datetime.fromisoformat(line.split()[0].replace("Z", "+00:00"))
                    return stamp.timestamp() - began_wall
        time.sleep(0.01)
    raise RuntimeError("voxtrel ended before it was ready")


def start(program, home, tries=2, audio=None):
    """Starts a program and waits for its first frame. `audio`: the SDL driver voxtrel plays through, or
    none for no audio at all."""
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=f"{home}/data", XDG_CONFIG_HOME=f"{home}/config",
               GDK_GL="disable")
    if audio:
        env["SDL_AUDIODRIVER"] = audio
    else:
        env["VOXTREL_DISABLE_AUDIO"] = "1"
    log = pathlib.Path(home, "data", "com.voxtrel.app", "log", "latest.log")
    log.unlink(missing_ok=True)
    began_wall = time.time()
    began = time.monotonic()
    errors = tempfile.TemporaryFile()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=errors)
    while not drawn(process.pid):
        if time.monotonic() - began > 30 or process.poll() is not None:
            process.kill()
            errors.seek(0)
            said = errors.read().decode(errors="replace")
            # On a busy machine the X server has now and then refused a client for a moment at the end of
            # the suite (the cause is not found yet): a start the display refused is timed again once it
            # answers, rather than failing the figure.
            if "cannot open display" in said and tries > 1 and display_answers():
                return start(program, home, tries - 1, audio)
            raise RuntimeError(f"{program} never showed its window: {said}")
        time.sleep(0.002)
    drawn_after = time.monotonic() - began
    ready = ready_after(log, began_wall, process) if "voxtrel" in pathlib.Path(program).name else drawn_after
    return process, drawn_after, ready


def display_answers(within=5.0):
    ends = time.monotonic() + within
    while time.monotonic() < ends:
        if subprocess.run(["xdpyinfo"], capture_output=True, check=False).returncode == 0:
            return True
        time.sleep(0.1)
    return False


def resident_megabytes(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return 0.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--voxtrel", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--starts", type=int, default=10)
    options = parser.parse_args()
    times = {"voxtrel": [], "bare": []}
    ready = {"voxtrel": [], "bare": []}
    rss = []
    with tempfile.TemporaryDirectory() as home:
        for _ in range(options.starts):
            for name, program in (("voxtrel", options.voxtrel), ("bare", options.bare)):
                process, elapsed, ready_at = start(program, home)
                times[name].append(elapsed)
                ready[name].append(ready_at)
                if name == "voxtrel":
                    time.sleep(2)
                    rss.append(resident_megabytes(process.pid))
                process.terminate()
                process.wait()
    voxtrel, bare = statistics.median(times["voxtrel"]), statistics.median(times["bare"])
    print(f"start to first frame, median of {options.starts}: voxtrel {voxtrel * 1000:.0f} ms, "
          f"bare GTK window {bare * 1000:.0f} ms, ratio {voxtrel / bare:.2f}")
    voxtrel, bare = statistics.median(ready["voxtrel"]), statistics.median(ready["bare"])
    print(f"start to ready, median of {options.starts}: voxtrel {voxtrel * 1000:.0f} ms, "
          f"bare GTK window {bare * 1000:.0f} ms, ratio {voxtrel / bare:.2f}")
    print(f"resident memory of the idle window: median {statistics.median(rss):.1f} MB")


if __name__ == "__main__":
    main()
