# SPDX-License-Identifier: GPL-3.0-or-later
"""What the desktop tests share: starting the real voxtrel in a home of its own, reading its log, its
windows and its accessibility tree, and keeping screenshots."""
import hashlib
import json
import os
import pathlib
import re
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time
import unittest

PROGRAM = None
ARTEFACTS = None


def configure(program, artefacts):
    global PROGRAM, ARTEFACTS
    PROGRAM = program
    ARTEFACTS = pathlib.Path(artefacts)
    ARTEFACTS.mkdir(parents=True, exist_ok=True)


def wait_for(condition, timeout, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=False).stdout


class Voxtrel:
    """One start of the program with a home and data folders of its own."""

    def __init__(self, program=None, arguments=(), prepare=None, home=None, **environment):
        # A home of an earlier start is the same user starting the program again.
        self.home = home or pathlib.Path(tempfile.mkdtemp(prefix="voxtrel-desktop-"))
        if prepare:
            prepare(self.home)
        (self.home / "tmp").mkdir(exist_ok=True)
        env = dict(os.environ)
        env.update(HOME=str(self.home), XDG_DATA_HOME=str(self.home / "data"),
                   XDG_CONFIG_HOME=str(self.home / "config"), XDG_CACHE_HOME=str(self.home / "cache"),
                   TMPDIR=str(self.home / "tmp"), VOXTREL_DISABLE_AUDIO="1")
        env.update(environment)
        self.process = subprocess.Popen([program or PROGRAM, *arguments], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @property
    def log(self):
        files = list(self.home.glob("data/com.voxtrel.app/log/latest.log"))
        return files[0].read_text(errors="replace") if files else ""

    def wait_log(self, text, timeout=15):
        return wait_for(lambda: text in self.log, timeout)

    def window(self):
        ids = run("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.process.pid), "--name", "Voxtrel").split()
        return ids[-1] if ids else None

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def pretend_window_manager(name):
    """Announces a window manager of this name on the root window, as EWMH window managers do (the root
    names itself as the check window); None takes the announcement away."""
    import ctypes
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                     ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    xlib.XDeleteProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    root = xlib.XDefaultRootWindow(display)
    check = xlib.XInternAtom(display, b"_NET_SUPPORTING_WM_CHECK", 0)
    wm_name = xlib.XInternAtom(display, b"_NET_WM_NAME", 0)
    if name is None:
        xlib.XDeleteProperty(display, root, check)
        xlib.XDeleteProperty(display, root, wm_name)
    else:
        xa_window = 33
        utf8 = xlib.XInternAtom(display, b"UTF8_STRING", 0)
        window = ctypes.c_ulong(root)
        xlib.XChangeProperty(display, root, check, xa_window, 32, 0, ctypes.byref(window), 1)
        text = name.encode()
        xlib.XChangeProperty(display, root, wm_name, utf8, 8, 0, ctypes.c_char_p(text), len(text))
    xlib.XCloseDisplay(display)


def with_settings(text):
    """Prepares a home whose stored settings are `text` (the settings file's JSON)."""
    def prepare(home):
        config = home / "config" / "com.voxtrel.app"
        config.mkdir(parents=True)
        (config / "settings.json").write_text(text)
    return prepare


def screenshot(name):
    path = ARTEFACTS / f"{name}.png"
    run("import", "-window", "root", str(path))
    return path


def pixel(image, x, y):
    """The (red, green, blue) of one pixel of a screenshot."""
    text = run("convert", str(image), "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-")
    match = re.search(r"\((\d+),(\d+),(\d+)", text.splitlines()[-1])
    return tuple(int(value) for value in match.groups())


def accessible_app(pid, timeout=10):
    import pyatspi
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        return None
    return wait_for(find, timeout, step=0.3)


def fingerprint(public_key):
    """A run file's key as Results shows it: the first eight hexadecimal digits of its BLAKE2b hash."""
    digest = hashlib.blake2b(public_key.encode(), digest_size=16).hexdigest()
    return f"{digest[:4]}-{digest[4:8]}"


def find_accessible(root, predicate):
    import pyatspi
    return pyatspi.findDescendant(root, predicate, breadth_first=True)


def steady_find(root, predicate):
    """find_accessible, but a walk that meets a node going away as it is read (a toast that closes) finds
    nothing this time instead of failing, so a caller waiting for the node just walks again."""
    try:
        return find_accessible(root, predicate)
    except Exception:
        return None


def shows_whole(node, within):
    """Whether every part of node lies on the screen inside within (a row of a list, say): a text cut by its
    row's edge is not."""
    import pyatspi
    inner = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    outer = within.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (inner.width > 0 and inner.height > 0 and inner.x >= outer.x and inner.y >= outer.y
            and inner.x + inner.width <= outer.x + outer.width and inner.y + inner.height <= outer.y + outer.height)


def named(name, role=None):
    def matches(node):
        try:
            return node.name == name and (role is None or node.getRole() == role)
        except Exception:
            return False
    return matches


def past_session(run_id, contest_id, contest_name, started_at, ended_at):
    """The stored review of a finished run of three QSOs, all copied right, as a history entry holds it."""
    return json.dumps({"runId": run_id, "contestId": contest_id, "contestName": contest_name, "modeId": "run",
                       "difficultyId": "standard", "questionSeed": 5, "audioSeed": 5, "appVersion": "0.1.0",
                       "startedAt": started_at, "endedAt": ended_at, "qsoCount": 3, "correctCount": 3,
                       "callsignErrors": 0, "exchangeErrors": 0, "score": 9, "duplicateCount": 0,
                       "endReason": "stopped"})


def focus_dialog(title):
    """Puts the keyboard in the dialog the program opened, found by its title; False when none opens."""
    chooser = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", title).split(), 10)
    if not chooser:
        return False
    run("xdotool", "windowfocus", "--sync", chooser[-1])
    return True


def save_as(path, title="Export logs"):
    """Answers the save dialog the program opens, found by its title, with a full path."""
    if not focus_dialog(title):
        return False
    run("xdotool", "key", "ctrl+a")
    run("xdotool", "type", "--delay", "20", str(path))
    run("xdotool", "key", "Return")
    return wait_for(lambda: pathlib.Path(path).exists(), 10)


def open_file(path, title):
    """Answers the open dialog the program opens, found by its title, with a full path; a screenshot of the
    screen is kept when the dialog does not take it."""
    def closed():
        return not run("xdotool", "search", "--onlyvisible", "--name", title).split()

    # A dialog still drawing its folder may miss the keys for its location, as it would a person's, who
    # types the location again; the first Return may only take the location's completion, and he presses
    # again.
    if not focus_dialog(title):
        return False
    for attempt in range(3):
        if attempt:
            if closed():
                return True
            focus_dialog(title)
        run("xdotool", "key", "ctrl+l")
        run("xdotool", "key", "ctrl+a")
        run("xdotool", "type", "--delay", "20", str(path))
        for _ in range(2):
            run("xdotool", "key", "Return")
            if wait_for(closed, 3):
                return True
    screenshot("open-file-not-taken-" + re.sub(r"\W+", "-", title).lower())
    return False


def stored(voxtrel):
    path = voxtrel.home / "config" / "com.voxtrel.app" / "settings.json"
    try:
        return json.loads(path.read_text())
    except (OSError, ValueError):
        return {}


def served_calls(log, run_id):
    return [re.search(r' call="([^"]*)"', line).group(1) for line in log.splitlines()
            if 'msg="Answer served"' in line and f'runId="{run_id}"' in line]


def answers(log, run_id):
    """(call, exchange) of every caller the run served, in order."""
    return [(re.search(r' call="([^"]*)"', line).group(1), re.search(r' exchange="([^"]*)"', line).group(1))
            for line in log.splitlines() if 'msg="Answer served"' in line and f'runId="{run_id}"' in line]


def rows_of(voxtrel, run_id):
    """(call, true call, exchange, true exchange) of every QSO the run logged, in order, from its database."""
    database = next((voxtrel.home / "data").rglob("voxtrel_database.sqlite"))
    with sqlite3.connect(database) as connection:
        return connection.execute("SELECT callsign, callsign_correct, exchange, exchange_correct FROM qso_table"
                                  " WHERE run_id = ? ORDER BY id", (run_id,)).fetchall()


def run_ids(log):
    return re.findall(r'msg="Training started" runId="([^"]+)"', log)


def current_state(log):
    moves = re.findall(r"onTransition: from=\w+ to=(\w+)", log)
    return moves[-1] if moves else None


class Window:
    """The program's accessibility tree, with the few gestures the tests make."""

    def __init__(self, test, voxtrel):
        import pyatspi
        self.pyatspi = pyatspi
        self.test = test
        self.voxtrel = voxtrel
        self.app = accessible_app(voxtrel.process.pid)
        test.assertIsNotNone(self.app)
        self.window = wait_for(voxtrel.window, 10)

    def find(self, name, role=None, root=None, timeout=5):
        found = wait_for(lambda: steady_find(root or self.app, named(name, role)), timeout)
        self.test.assertIsNotNone(found, f"{name} is shown")
        return found

    def find_where(self, predicate, timeout=5):
        found = wait_for(lambda: steady_find(self.app, predicate), timeout)
        self.test.assertIsNotNone(found)
        return found

    def find_ending(self, text, root=None, timeout=5):
        """What shows a name ending in `text` (a past session, whose name starts with its date)."""
        found = wait_for(lambda: find_accessible(root or self.app, lambda n: n.name.endswith(text)), timeout)
        self.test.assertIsNotNone(found, f"… {text} is shown")
        return found

    def gone(self, name, role=None):
        """Nothing of that name on the screen: none in the tree, or one that is hidden."""
        def hidden():
            node = find_accessible(self.app, named(name, role))
            return node is None or not node.getState().contains(self.pyatspi.STATE_SHOWING)
        return wait_for(hidden, 5)

    def press(self, name, root=None):
        """Clicks the button once it can be clicked, as a person waits for a greyed button."""
        button = self.find(name, self.pyatspi.ROLE_PUSH_BUTTON, root)
        self.test.assertTrue(wait_for(lambda: self.sensitive(button), 5), f"{name} can be pressed")
        button.queryAction().doAction(0)

    def choose(self, combo_name, item, root=None):
        combo = self.find(combo_name, self.pyatspi.ROLE_COMBO_BOX, root)
        self.find(item, self.pyatspi.ROLE_MENU_ITEM, combo).queryAction().doAction(0)

    def field(self, name):
        return self.find(name, self.pyatspi.ROLE_TEXT)

    def type_into(self, name, text, root=None):
        field = self.find(name, self.pyatspi.ROLE_TEXT, root)
        field.queryComponent().grabFocus()
        run("xdotool", "key", "ctrl+a", "BackSpace")
        if text:
            run("xdotool", "type", "--delay", "40", text)
        return field

    def reading_order(self, root):
        """The names of what is shown under `root`, in the order a screen reader walks them."""
        names = []

        def walk(node):
            try:
                if not node.getState().contains(self.pyatspi.STATE_SHOWING):
                    return
                if node.name:
                    names.append(node.name)
                children = list(node)
            except Exception:
                return
            for child in children:
                walk(child)
        walk(root)
        return names

    def assert_read_in_order(self, root, expected):
        """Each of `expected` is read under `root`, in that order."""
        names = self.reading_order(root)
        missing = [name for name in expected if name not in names]
        self.test.assertEqual(missing, [], names)
        places = [names.index(name) for name in expected]
        self.test.assertEqual(places, sorted(places), names)

    def focused(self):
        """The node that has the keyboard focus, or None."""
        return find_accessible(self.app, lambda n: n.getState().contains(self.pyatspi.STATE_FOCUSED))

    def text_of(self, node):
        return node.queryText().getText(0, -1)

    def focused_on(self, node):
        return node.getState().contains(self.pyatspi.STATE_FOCUSED)

    def sensitive(self, node):
        return node.getState().contains(self.pyatspi.STATE_SENSITIVE)

    def logged(self, run_id):
        return sum(1 for line in self.voxtrel.log.splitlines()
                   if 'msg="QSO logged"' in line and f'runId="{run_id}"' in line)

    def answer_what_he_asks(self, run_id):
        """A lifelike caller may ask ("AGAIN?", "NUMBER?", "YOUR CALL?") instead of sending: Enter sends the
        report again, F4 the call, as a person answers what he hears; once he has sent his exchange, Enter
        logs him."""
        for key in ("Return", "F4"):
            if wait_for(lambda: self.logged(run_id) > 0 or current_state(self.voxtrel.log) == "HeAsksOperator", 10) \
                    and self.logged(run_id) == 0:
                run("xdotool", "key", key)
        if not wait_for(lambda: self.logged(run_id) > 0, 10) \
                and current_state(self.voxtrel.log) == "WaitingSubmitMyExchange":
            run("xdotool", "key", "Return")

    def work_qsos(self, count):
        """Works the next `count` QSOs of the run going on, typed as a person would."""
        # The QSO's Exchange field, not the contest card's read-only one of the same name.
        exchange_field = self.find_where(lambda n: named("Exchange", self.pyatspi.ROLE_TEXT)(n)
                                         and n.getState().contains(self.pyatspi.STATE_EDITABLE))
        call_field = self.find("Call", self.pyatspi.ROLE_TEXT)
        run_id = run_ids(self.voxtrel.log)[-1]
        for _ in range(count):
            done = self.logged(run_id)
            self.test.assertTrue(wait_for(lambda: len(served_calls(self.voxtrel.log, run_id)) > done, 20))
            answers = [line for line in self.voxtrel.log.splitlines()
                       if 'msg="Answer served"' in line and f'runId="{run_id}"' in line]
            call = re.search(r' call="([^"]*)"', answers[done]).group(1)
            exchange = re.search(r' exchange="([^"]*)"', answers[done]).group(1)
            # A run starts waiting for the first call, before any move is logged.
            self.test.assertTrue(wait_for(lambda: current_state(self.voxtrel.log) in (None, "WaitingSubmitCall"), 15))
            call_field.queryComponent().grabFocus()
            run("xdotool", "type", "--delay", "30", call.lower())
            run("xdotool", "key", "Return")
            # The call is taken: the program moves on to Exchange (and fills the RST where the contest has one).
            self.test.assertTrue(wait_for(lambda: self.focused_on(exchange_field), 15), self.voxtrel.log[-2000:])
            run("xdotool", "type", "--delay", "30", exchange)
            run("xdotool", "key", "Return")
            self.test.assertTrue(wait_for(lambda: self.logged(run_id) > done, 20))
        return run_id


class DesktopTest(unittest.TestCase):
    """Stops every program a test started, however the test ended."""

    def setUp(self):
        self.started = []

    def tearDown(self):
        for voxtrel in self.started:
            voxtrel.stop()

    def start(self, *args, **kwargs):
        voxtrel = Voxtrel(*args, **kwargs)
        self.started.append(voxtrel)
        return voxtrel


class SharedWindowTest(DesktopTest):
    """Cases that use one window between them, as a person goes from one thing to the next in it: the
    program starts once for the class, with the class's `settings` (a settings file's JSON, or None for a
    fresh profile), at its first case, and is `self.shared` (the started program) and `self.ui` (its Window)
    in each. A case leaves the window as it found it; what needs a start of its own uses `self.start`."""
    settings = None
    _shared = None

    @classmethod
    def tearDownClass(cls):
        if cls._shared is not None:
            cls._shared.stop()
            cls._shared = None
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        cls = type(self)
        if cls._shared is None or cls._shared.process.poll() is not None:
            prepare = with_settings(self.settings) if self.settings is not None else None
            cls._shared = Voxtrel(prepare=prepare)
            self.assertTrue(cls._shared.wait_log('msg="application ready"'), cls._shared.log[-3000:])
        self.shared = cls._shared
        self.ui = Window(self, self.shared)


def main(test_module_argv):
    """Parses --program and --artefacts, then runs the unittest cases of the calling module."""
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--artefacts", required=True)
    options, rest = parser.parse_known_args(test_module_argv[1:])
    configure(options.program, options.artefacts)
    unittest.main(module="__main__", argv=[test_module_argv[0], *rest], verbosity=2)
