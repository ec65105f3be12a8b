#!/usr/bin/env python3
"""The disk fills while a session's description is typed. The user types on: no window may open and take
the keys (a box closed by the space bar unseen, the letters after it lost), and once there is room
again every character typed is in the database, also after the program is killed at once.

The database lives on a small disk of its own: a 3 MB tmpfs in a private mount namespace (as root, or as
a user where the system allows user namespaces), filled with zeros. Where no such disk can be mounted,
writes to the database's folder are made to fail with "no space left" below the store by a small
library loaded into the program (full_disk_shim)."""

import errno
import os
import re
import subprocess
import sys
import tempfile
import time

from desktop import Desktop, Program, check, fail, generate_database, main, query, step

INSIDE = "HOROLAN_JOURNEY_PRIVATE_MOUNTS"
BEFORE = "Before the disk fills. "
WHILE_FULL = "Typed on a full disk, every key kept, spaces too."
AFTER = " Room again."


def private_mounts_command():
    """unshare's command for a mount namespace of our own in which we may mount a tmpfs, or None."""
    command = ["unshare", "--mount", "--propagation", "private"]
    if os.geteuid() != 0:
        command[1:1] = ["--user", "--map-root-user"]
    with tempfile.TemporaryDirectory() as folder:
        probe = subprocess.run(command + ["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", folder],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return command if probe.returncode == 0 else None


class TmpfsDisk:
    """A 3 MB disk, filled to the last byte and emptied again."""

    def __init__(self, folder):
        self.folder = folder
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=3m", "tmpfs", folder], check=True)
        self.filler = os.path.join(folder, "filler")

    def program_env(self):
        return {}

    def fill(self, program):
        step("fill the disk")
        chunk = bytes(64 * 1024)
        with open(self.filler, "wb", buffering=0) as f:
            try:
                while True:
                    f.write(chunk)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
            try:  # the last few blocks
                while True:
                    f.write(bytes(512))
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
        free = os.statvfs(self.folder)
        check(free.f_bavail == 0, "the disk is full")

    def empty(self):
        step("make room again")
        os.remove(self.filler)


class InjectedFullDisk:
    """Writes into the folder fail with ENOSPC while the flag file exists."""

    def __init__(self, folder, shim):
        self.folder = os.path.realpath(folder)
        self.shim = shim
        self.flag = os.path.join(self.folder, ".full")

    def program_env(self):
        return {"LD_PRELOAD": self.shim, "HOROLAN_FULL_DISK_FOLDER": self.folder}

    def fill(self, program):
        step("the disk below the database reports itself full")
        with open(f"/proc/{program.process.pid}/maps") as maps:
            check(self.shim in maps.read(), "the program runs with the library that makes the disk full")
        open(self.flag, "w").close()

    def empty(self):
        step("make room again")
        os.remove(self.flag)


def journey(args):
    with Desktop("full-disk") as desktop:
        folder = os.path.join(desktop.work, "disk")
        os.makedirs(folder)
        if os.environ.get(INSIDE):
            disk = TmpfsDisk(folder)
        else:
            step("no disk of our own can be mounted here: the fault is injected below the store")
            if not args.shim or not os.path.exists(args.shim):
                fail(f"no fault-injection library at {args.shim} (build the target full_disk_shim)")
            disk = InjectedFullDisk(folder, args.shim)
        db = os.path.join(folder, "small.mdb")
        generate_database(args.generate, db, 2, 3, 20)
        session_count = query(db, "SELECT count(*) FROM Sessions")[0][0]
        program = Program(desktop, args.bin, extra_env=disk.program_env())
        program.write_settings({"Start Up": {"Current Database": db}})

        main_window = program.start(r"^Horolan: .* \(not logging\)")
        title = re.match(r"^Horolan: (.*) \(not logging\) ?$", main_window.caption).group(1)
        desktop.key("Tab", "Tab", "space")  # past the project list and the description to Log In
        program.wait_window(r"^Horolan: .*  00:0\d$")
        desktop.type(BEFORE)
        disk.fill(program)
        logging = program.wait_window(r"^Horolan: .*  00:0\d$")
        words = WHILE_FULL.split(" ")
        for i, word in enumerate(words):
            if i > 0:
                desktop.type(" ")  # the key that would close a box unseen
            desktop.type(word)
            time.sleep(0.3)  # what the keys set off has happened
            program.expect_windows(r"^Horolan: .*  00:0\d$", timeout=2)
            check(desktop.active_window() == logging.id, "no box opened; the main window kept the keyboard")
        disk.empty()
        desktop.type(AFTER)
        time.sleep(1.0)
        program.kill()

        typed = BEFORE + WHILE_FULL + AFTER
        sessions = query(db, "SELECT DateOff, Memo FROM Sessions ORDER BY SessionNo DESC LIMIT 1")
        check(query(db, "SELECT count(*) FROM Sessions")[0][0] == session_count + 1, "the session was written")
        check(sessions[0] == (None, typed), f"every character typed is in the database: '{sessions[0][1]}'")

        step("start again: the session resumes with its description; log out and exit")
        program.start(r"^Horolan Load$")  # a session was logging when the program was last closed
        desktop.key("Return")
        program.wait_active(rf"^Horolan: {re.escape(title)}  \d\d:\d\d$")
        desktop.key("Tab", "space")  # the description has the keyboard; Log In follows it
        program.wait_window(r"\(not logging\)$")
        desktop.key("alt+x")
        program.wait_exit()
        ended = query(db, "SELECT DateOff, Memo FROM Sessions ORDER BY SessionNo DESC LIMIT 1")[0]
        check(ended[0] is not None and ended[1] == typed, "the session ended with its whole description")


def run(args):
    args.shim = os.path.abspath(args.shim) if args.shim else None
    if not os.environ.get(INSIDE) and not args.no_mount:
        command = private_mounts_command()
        if command:
            # The journey again, in a mount namespace of its own: the tmpfs goes when it ends.
            env = dict(os.environ, **{INSIDE: "1"})
            sys.exit(subprocess.run(command + [sys.executable, "-B"] + sys.argv, env=env).returncode)
    journey(args)


if __name__ == "__main__":
    main(run, options=[("--shim", "the fault-injection library, full_disk_shim"),
                       ("--no-mount", None)])
