"""A private desktop for one journey: an X display (Xvfb) with a window manager (openbox), a fresh home,
and the program started in it, driven with real key presses and pointer clicks (xdotool).

Windows are found by their captions; controls by access keys, by the tab order, or by the place the
toolkit itself gives them (a list's drop-down opened from the keyboard shows where its box is). Every
wait has a time limit; a failure says what was awaited and which windows were on screen.
"""

import glob
import os
import re
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

WAIT = 20.0  # seconds: the longest any one step may take on a loaded machine


# The program's windows by their captions.
MAIN = r"^Horolan: "
EDIT = r"^Horolan Edit$"
SESSION_EDIT = r"^Horolan Session Edit$"
REPORT = r"^Horolan Report$"
PREVIEW = r"^Horolan Preview$"
PAGE_SETUP = r"^Horolan Page Setup$"
ABOUT = r"^Horolan$"
INFORMATION = r"^Horolan Information$"
HELP = r"^Horolan Help$"


class JourneyFailure(Exception):
    pass


def step(text):
    print(f"[{time.strftime('%H:%M:%S')}] {text}", flush=True)


def wait_until(what, predicate, timeout=WAIT, interval=0.1, describe=None):
    """Polls predicate until it gives a true value, which is returned; fails after timeout."""
    end = time.monotonic() + timeout
    began = time.monotonic()
    while True:
        value = predicate()
        if value:
            if os.environ.get("JOURNEY_TIMING"):
                print(f"    {time.monotonic() - began:.2f} s for {what}", flush=True)
            return value
        if time.monotonic() > end:
            detail = f"; {describe()}" if describe else ""
            raise JourneyFailure(f"waited {timeout:.0f} s for {what}{detail}")
        time.sleep(interval)


TREE_LINE = re.compile(r'^( +)0x([0-9a-f]+) (?:"(.*)"|\(has no name\)): \(.*\)  (\d+)x(\d+)\+-?\d+\+-?\d+'
                       r'  \+(-?\d+)\+(-?\d+)$')


def window_tree(desktop):
    """Every window with its caption, absolute place and depth below the root, in one request."""
    windows = {}
    for line in desktop.x("xwininfo", "-root", "-tree", check=False).splitlines():
        m = TREE_LINE.match(line)
        if m:
            indent, wid, caption, width, height, x, y = m.groups()
            windows[int(wid, 16)] = ((len(indent) - 5) // 3 + 1, caption or "", int(x), int(y), int(width),
                                     int(height))
    return windows


class Window:
    """A top-level X window of the program on screen."""

    def __init__(self, desktop, wid, tree=None):
        self.desktop = desktop
        self.id = wid
        self.refresh(tree)

    def refresh(self, tree=None):
        tree = tree if tree is not None else window_tree(self.desktop)
        depth, self.caption, self.x, self.y, self.width, self.height = tree.get(self.id, (0, "", 0, 0, 0, 0))
        # The window manager frames the windows it manages; a drop-down list, a menu or a tool tip
        # stands unframed on the root.
        self.popup = depth == 1
        return self

    def __repr__(self):
        kind = "popup" if self.popup else "window"
        return f"{kind} {self.id} '{self.caption}' {self.width}x{self.height}+{self.x}+{self.y}"

    def frame_extents(self):
        out = self.desktop.x("xprop", "-id", str(self.id), "_NET_FRAME_EXTENTS", check=False)
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        if not m:
            raise JourneyFailure(f"the window manager gave {self} no frame")
        return tuple(int(v) for v in m.groups())  # left, right, top, bottom

    def iconic(self):
        out = self.desktop.x("xprop", "-id", str(self.id), "WM_STATE", check=False)
        return "Iconic" in out

    def title_button(self, index_from_right):
        """The centre of a button in the title bar drawn by openbox's default theme, whose layout
        ends with iconify, maximise and close (0 is close, 1 maximise, 2 iconify). The buttons
        are squares a few pixels smaller than the title bar, evenly spaced from the right edge."""
        self.refresh()
        _, right, top, _ = self.frame_extents()
        frame_right = self.x + self.width + right
        pitch = top - 4
        return (frame_right - top // 2 - 1 - index_from_right * pitch, self.y - top + top // 2)

    def close_box(self):
        step(f"click the close box of '{self.caption}'")
        self.desktop.click(*self.title_button(0))
        self.desktop.park_pointer()

    def minimise_box(self):
        step(f"click the minimise box of '{self.caption}'")
        self.desktop.click(*self.title_button(2))
        self.desktop.park_pointer()


class Desktop:
    """Xvfb and openbox on a display of their own, with a fresh home for the program."""

    def __init__(self, name, width=1600, height=1200):
        self.name = name
        self.work = tempfile.mkdtemp(prefix=f"horolan-journey-{name}-")
        self.home = os.path.join(self.work, "home")
        os.makedirs(os.path.join(self.home, "run"), mode=0o700)
        self.width, self.height = width, height
        self.processes = []
        self.display = None

    # -- start and stop ---------------------------------------------------------------------------------

    def __enter__(self):
        for tool in ("Xvfb", "openbox", "xdotool", "xwininfo", "xprop"):
            if not shutil.which(tool):
                raise JourneyFailure(f"{tool} is not installed (scripts/install-deps installs it)")
        self.log = open(os.path.join(self.work, "x.log"), "w")
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        self.processes.append(xvfb)
        os.close(write_end)
        # Xvfb picks a free display and writes its number once it accepts clients.
        number = b""
        end = time.monotonic() + WAIT
        while not number.endswith(b"\n") and time.monotonic() < end:
            ready, _, _ = select.select([read_end], [], [], max(0.0, end - time.monotonic()))
            chunk = os.read(read_end, 32) if ready else b""
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        number = number.decode().strip()
        if not number:
            raise JourneyFailure("Xvfb did not start")
        self.display = f":{number}"
        openbox = subprocess.Popen(["openbox"], env=self.env(), stdout=self.log, stderr=self.log)
        self.processes.append(openbox)
        wait_until("the window manager", lambda: "window id" in self.x(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False))
        self.park_pointer()
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None:
            self.tell_failure()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.log.close()
        if kind is None:
            shutil.rmtree(self.work, ignore_errors=True)
        return False

    def tell_failure(self):
        print(f"journey '{self.name}' failed; its files stay in {self.work}", flush=True)
        self.tell_program_output()
        try:
            print("windows on screen: " + ", ".join(repr(w) for w in self.all_windows()), flush=True)
        except Exception as error:  # the display itself may be gone
            print(f"(no window list: {error})")
        if shutil.which("import"):
            shot = os.path.join(self.work, "failure.png")
            try:
                self.x("import", "-window", "root", shot, check=False)
                print(f"screen at the failure: {shot}", flush=True)
            except JourneyFailure as error:
                print(f"(no screenshot: {error})")

    def env(self, lang="C.UTF-8"):
        """The environment of a user's desktop session: nothing of the caller's test settings
        (QT_QPA_PLATFORM=offscreen among them) reaches the program."""
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display or "",
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "run"),
            "LANG": lang,
            "USER": os.environ.get("USER", "journey"),
            # No printer, whatever the machine has: printing then writes a PDF file the user names.
            "CUPS_SERVER": os.path.join(self.home, "no-printer-server"),
        }
        # A program built with the sanitizers keeps the settings of the run that checks it.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        return env

    def tell_program_output(self, lines=40):
        """The end of what the program last wrote (a sanitizer's report, a Qt warning), so that the
        failure can be read where the journey's output is kept."""
        logs = sorted(glob.glob(os.path.join(self.work, "program-*.log")), key=os.path.getmtime)
        if not logs:
            return
        with open(logs[-1], errors="replace") as log:
            tail = log.readlines()[-lines:]
        if tail:
            print(f"the end of {os.path.basename(logs[-1])}:", flush=True)
            print("".join("    " + line for line in tail), end="", flush=True)

    # -- X requests -------------------------------------------------------------------------------------

    def x(self, *args, check=True):
        """Runs an X tool on this display; its output."""
        try:
            result = subprocess.run(list(args), env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    text=True, errors="replace", timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise JourneyFailure(f"{' '.join(args)} did not finish in {WAIT:.0f} s")
        if check and result.returncode != 0:
            raise JourneyFailure(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def key(self, *keys):
        """Key strokes to whatever window has the focus, as a user presses them."""
        step("keys " + " ".join(keys))
        self.x("xdotool", "key", "--delay", "80", *keys)

    def type(self, text):
        """Types text and lets xdotool finish: a key left pressed mid-word would swallow the next press
        of that key."""
        step(f"type '{text}'")
        self.x("xdotool", "type", "--delay", "25", text)

    def move_pointer(self, x, y):
        self.x("xdotool", "mousemove", str(x), str(y))
        wait_until(f"the pointer at {x},{y}",
                   lambda: self.x("xdotool", "getmouselocation").startswith(f"x:{x} y:{y} "))

    def click(self, x, y, button=1):
        self.move_pointer(x, y)
        self.x("xdotool", "click", str(button))

    def wheel(self, x, y, notches, down=True):
        """Turns the wheel with the pointer at (x, y), without clicking."""
        step(f"wheel {'down' if down else 'up'} {notches} notches at {x},{y}")
        self.move_pointer(x, y)
        for _ in range(notches):
            self.x("xdotool", "click", "5" if down else "4")
            time.sleep(0.15)

    def park_pointer(self):
        # Over the bare desktop, where no tool tip can open under it.
        self.move_pointer(2, self.height - 2)

    def all_windows(self, pid=None):
        """The windows on screen (mapped and viewable), of one process or of all."""
        ids = self.x("xdotool", "search", "--onlyvisible", *(["--pid", str(pid)] if pid else ["--name", "."]),
                     check=False).split()
        tree = window_tree(self)
        return [Window(self, int(i), tree) for i in ids if int(i) in tree]

    def active_window(self):
        out = self.x("xdotool", "getactivewindow", check=False).strip()
        return int(out) if out.isdigit() else None


class Program:
    """The program under test, started in a desktop with the desktop's home."""

    def __init__(self, desktop, binary, lang="C.UTF-8", extra_env=None):
        self.desktop = desktop
        self.binary = binary
        self.lang = lang
        self.extra_env = extra_env or {}
        self.process = None
        self.runs = 0

    @property
    def settings_file(self):
        return os.path.join(self.desktop.home, ".config", "Horolan", "Horolan.ini")

    def write_settings(self, values):
        """Settings of an earlier run: {section: {key: value}}, as the program stores them."""
        os.makedirs(os.path.dirname(self.settings_file), exist_ok=True)
        with open(self.settings_file, "w") as f:
            for section, keys in values.items():
                f.write(f"[{section.replace(' ', '%20')}]\n")
                for key, value in keys.items():
                    f.write(f"{key.replace(' ', '%20')}={value}\n")

    def setting(self, section, key):
        """A setting as the program left it (sections and keys as written, blanks as %20)."""
        if not os.path.exists(self.settings_file):
            return None
        wanted_section = f"[{section}]".lower().replace(" ", "%20")
        current = None
        with open(self.settings_file) as f:
            for line in f:
                line = line.strip()
                if line.startswith("["):
                    current = line.lower()
                elif current == wanted_section and "=" in line:
                    name, value = line.split("=", 1)
                    if name.replace("%20", " ").lower() == key.lower():
                        return value
        return None

    def start(self, main_caption=r"^Horolan: "):
        self.runs += 1
        step(f"start the program (run {self.runs}, LANG={self.lang})")
        self.log = open(os.path.join(self.desktop.work, f"program-{self.runs}.log"), "w")
        self.process = subprocess.Popen([self.binary], env=dict(self.desktop.env(self.lang), **self.extra_env),
                                        stdout=self.log,
                                        stderr=subprocess.STDOUT, cwd=self.desktop.home)
        self.desktop.processes.append(self.process)
        if main_caption is None:
            return None  # the caller waits for what comes first (a box before the main window, say)
        return self.wait_active(main_caption, timeout=2 * WAIT)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=WAIT):
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise JourneyFailure(f"the program is still running {timeout:.0f} s after it was told to end; "
                                 f"windows: {self.describe()}")
        step(f"the program ended with code {code}")
        # Every journey ends the program as a user does: anything but 0 is a fault, a sanitizer's finding
        # at exit among them.
        check(code == 0, f"the program ends with code 0 (it ended with {code})")
        return code

    def kill(self):
        """Ends the program at once, as a power cut or a crash would."""
        step("kill the program")
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(WAIT)

    # -- windows ----------------------------------------------------------------------------------------

    def windows(self):
        """The program's windows on screen (not its drop-down lists and menus)."""
        if not self.running():
            return []
        return [w for w in self.desktop.all_windows(self.process.pid) if not w.popup]

    def popups(self):
        if not self.running():
            return []
        return [w for w in self.desktop.all_windows(self.process.pid) if w.popup]

    def describe(self):
        shown = ", ".join(f"'{w.caption}'" for w in self.windows()) or "none"
        state = "running" if self.running() else "ended"
        return f"program {state}, windows on screen: {shown}"

    def find(self, caption):
        for w in self.windows():
            if re.search(caption, w.caption):
                return w
        return None

    def wait_window(self, caption, timeout=WAIT):
        return wait_until(f"a window '{caption}'", lambda: self.find(caption), timeout,
                          describe=self.describe)

    def wait_active(self, caption, timeout=WAIT):
        """Waits until a window with this caption is on screen and has the keyboard, as the window
        manager gives it to a window that opens, or back to the one below a window that closes."""
        def ready():
            w = self.find(caption)
            return w if w and self.desktop.active_window() == w.id else None

        w = wait_until(f"the window '{caption}' to have the keyboard", ready, timeout, interval=0.2,
                       describe=self.describe)
        time.sleep(0.2)  # the toolkit handles the focus it was given
        return w

    def wait_gone(self, caption, timeout=WAIT):
        wait_until(f"the window '{caption}' to close", lambda: self.find(caption) is None, timeout,
                   describe=self.describe)

    def expect_windows(self, *captions, timeout=WAIT):
        """Waits until exactly these windows are on screen, one for each caption pattern."""
        def matches():
            shown = [w.caption for w in self.windows()]
            if len(shown) != len(captions):
                return False
            rest = list(shown)
            for pattern in captions:
                hit = next((c for c in rest if re.search(pattern, c)), None)
                if hit is None:
                    return False
                rest.remove(hit)
            return True

        wait_until("the windows " + ", ".join(f"'{c}'" for c in captions) + " and no other", matches,
                   timeout, describe=self.describe)

    def has_reachable_window(self):
        """A window on screen, or one minimised that the user can bring back."""
        if self.windows():
            return True
        ids = self.desktop.x("xdotool", "search", "--pid", str(self.process.pid), check=False).split()
        return any(Window(self.desktop, int(i)).iconic() for i in ids)

    def through_file_dialog(self, caption, path):
        """Names a file in the file dialog of this caption, typed whole over what it offers, and closes it."""
        self.wait_active(caption)
        self.desktop.key("ctrl+a")
        self.desktop.type(path)
        self.desktop.key("Return")
        self.wait_gone(caption)

    def wait_box_after(self, window, caption):
        """Waits for a box of the caption a window that has just closed had, to have the keyboard: a box
        that says what the window did."""
        def box():
            shown = self.find(caption)
            return shown if shown and shown.id != window.id and self.desktop.active_window() == shown.id else None

        return wait_until(f"a box '{caption}' after the window", box, describe=self.describe)

    # -- menus and lists --------------------------------------------------------------------------------

    def new_popup(self, known, what):
        """Waits for a drop-down or menu that was not on screen before (not a tool tip that was)."""
        fresh = lambda: next((p for p in self.popups() if p.id not in known), None)
        return wait_until(what, fresh, describe=self.describe)

    def menu(self, *keys):
        """Opens a menu with its access key (alt+f) and chooses entries by their access keys."""
        for i, k in enumerate(keys):
            known = {p.id for p in self.popups()}
            self.desktop.key(k)
            if i + 1 < len(keys):
                self.new_popup(known, f"the menu opened by {k}")

    def open_list(self):
        """Opens the drop-down of the list that has the keyboard; returns the drop-down's window.
        The toolkit puts it against its box, so it tells where the box is."""
        known = {p.id for p in self.popups()}
        self.desktop.key("alt+Down")
        drop = self.new_popup(known, "a drop-down list to open")
        time.sleep(0.2)
        self.drop = drop.refresh()
        return self.drop

    def close_list(self):
        self.desktop.key("Escape")
        wait_until("the drop-down list to close", lambda: all(p.id != self.drop.id for p in self.popups()),
                   describe=self.describe)


def edit_box_below_list(drop):
    """An editable list's box: its drop-down opens just below it, as wide as the box."""
    return (drop.x + drop.width // 2, drop.y - 8)


def box_under_list(drop, current, count):
    """A list without an edit line: its drop-down opens over the box, the current entry lying on it."""
    entry = drop.height / count
    return (drop.x + drop.width // 2, int(drop.y + (current + 0.5) * entry))


# -- databases ----------------------------------------------------------------------------------------------


def generate_database(generator, path, clients, projects, sessions, seed=7):
    subprocess.run([generator, path, str(clients), str(projects), str(sessions), str(seed)], check=True,
                   stdout=subprocess.DEVNULL)


def query(path, sql, *params):
    """Rows of a database file the program has closed (it holds its file for itself while it runs)."""
    db = sqlite3.connect(path)
    try:
        return db.execute(sql, params).fetchall()
    except sqlite3.Error as error:
        raise JourneyFailure(f"{path} could not be read: {error}")
    finally:
        db.close()


def fail(text):
    raise JourneyFailure(text)


def check(condition, text):
    if not condition:
        raise JourneyFailure(text)
    step(f"ok: {text}")


def main(journey, options=()):
    """Runs journey(args) with --bin and --generate from the command line, and the journey's own
    options: (name, help) pairs, a flag where help is None."""
    import argparse

    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="the program, build/horolan")
    parser.add_argument("--generate", help="the database generator, build/bench/horolan_generate")
    for name, text in options:
        if text is None:
            parser.add_argument(name, action="store_true")
        else:
            parser.add_argument(name, help=text)
    args = parser.parse_args()
    args.bin = os.path.abspath(args.bin)
    started = time.monotonic()
    try:
        journey(args)
    except JourneyFailure as failure:
        print(f"FAILED: {failure}", flush=True)
        sys.exit(1)
    step(f"passed in {time.monotonic() - started:.1f} s")
