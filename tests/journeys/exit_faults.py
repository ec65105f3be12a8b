#!/usr/bin/env python3
"""The disk fails while Horolan ends: one write, sync, rename, link or unlink on a file beside the database
fails (EIO, or ENOSPC for writes), made to by a small library loaded into the program (io_fault_shim).
A first run counts the calls of each kind that the end makes; then each kind fails at chosen places
among them, one fault a run, from the same files each time.

Exit is answered "No" (log out, then end), so the end includes the session's log-off. Whatever fails:
the program ends by itself with code 0 (the boxes it shows answered with Enter); the
database, read with whatever log lies beside it, is whole and holds the session with every character
typed; the backup, where there is one, is whole and is either the previous backup or the file as it
was before the end; and where the file was not compacted because of the fault, the user was told."""

import os
import shutil
import sqlite3
import tempfile
import time

from desktop import Desktop, Program, check, fail, generate_database, main, step, wait_until

TYPED = "Typed before the end, every key kept."
KINDS = ("write", "sync", "rename", "link", "unlink")


def read(path, sql):
    """Rows of a copy of the file and its log, read as the next opening would: the files themselves
    stay as the program left them."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "copy.mdb")
        shutil.copyfile(path, copy)
        if os.path.exists(path + "-wal"):
            shutil.copyfile(path + "-wal", copy + "-wal")
        db = sqlite3.connect(copy)
        try:
            return db.execute(sql).fetchall()
        except sqlite3.Error as error:
            return [(f"unreadable: {error}",)]
        finally:
            db.close()


def places(count):
    """Where among `count` calls a fault is tried: the first ones, the middle and the last ones."""
    chosen = {1, 2, count // 3, count // 2, (2 * count) // 3, count - 1, count}
    return sorted(n for n in chosen if 1 <= n <= count)


class Runs:
    def __init__(self, desktop, args, folder, pristine):
        self.desktop = desktop
        self.args = args
        self.folder = folder
        self.pristine = pristine
        self.db = os.path.join(folder, "work.mdb")
        self.backup = os.path.join(folder, "work.bak")
        self.report = os.path.join(desktop.work, "faults.txt")

    def restore(self):
        for name in os.listdir(self.folder):
            path = os.path.join(self.folder, name)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
        for name in os.listdir(self.pristine):
            shutil.copy2(os.path.join(self.pristine, name), os.path.join(self.folder, name))

    def counts(self):
        found = {"fired": False}
        if os.path.exists(self.report):
            with open(self.report) as f:
                for line in f:
                    parts = line.split()
                    if parts == ["fired"]:
                        found["fired"] = True
                    elif len(parts) == 2:
                        found[parts[0]] = int(parts[1])
        return found

    def run(self, kind, nth, error="EIO"):
        """One run: log in, type, and end with the fault armed. Returns the calls counted, whether the
        fault fired, and how many boxes the end showed."""
        step(f"--- the end with {kind} call {nth} failing ({error})" if nth else "--- the end, counting calls")
        self.restore()
        if os.path.exists(self.report):
            os.remove(self.report)
        program = Program(self.desktop, self.args.bin, extra_env={
            "LD_PRELOAD": self.args.shim, "HOROLAN_FAULT_FOLDER": self.folder, "HOROLAN_FAULT_CALL": kind,
            "HOROLAN_FAULT_NTH": str(nth), "HOROLAN_FAULT_ERRNO": error, "HOROLAN_FAULT_REPORT": self.report})
        program.write_settings({"Start Up": {"Current Database": self.db}})
        inode = os.stat(self.db).st_ino
        program.start(r"^Horolan: .* \(not logging\)")
        self.desktop.key("Tab", "Tab", "space")  # past the project list and the description to Log In
        program.wait_window(r"^Horolan: .*  00:0\d$")
        self.desktop.type(TYPED)
        time.sleep(0.5)  # the last keystroke is stored
        armed = os.path.join(self.folder, ".armed")
        exits = 0
        boxes = 0
        deadline = time.monotonic() + 90
        quiet_since = None
        while program.running():
            if time.monotonic() > deadline:
                fail(f"the program did not end within 90 s of Exit: {program.describe()}")
            active = self.desktop.active_window()
            shown = program.windows()
            box = next((w for w in shown if w.id == active and not w.caption.startswith("Horolan: ")), None)
            main_window = next((w for w in shown if w.id == active and w.caption.startswith("Horolan: ")), None)
            if exits == 0 or (main_window and time.monotonic() - quiet_since > 2):
                # Exit asks first about the session that is logging; No logs it out and then ends, so the
                # end includes the log-off. A window left open after telling why is ended the same way.
                check(exits < 3, f"the program ends by the third Exit ({kind} {nth})")
                exits += 1
                self.desktop.key("alt+x")
                program.wait_active(r"^Horolan$")
                if exits == 1:
                    open(armed, "w").close()
                self.desktop.key("alt+n")
                quiet_since = time.monotonic()
            elif box is not None:
                boxes += 1
                step(f"a box at the end, '{box.caption}' ({box.width}x{box.height}): Enter")
                self.desktop.key("Return")
                wait_until("the box to close", lambda: box.id not in [w.id for w in program.windows()],
                           describe=program.describe)
                quiet_since = time.monotonic()
            time.sleep(0.1)
        program.wait_exit()
        os.remove(armed)
        found = self.counts()
        compacted = os.stat(self.db).st_ino != inode
        self.check_files(kind, nth, found["fired"], compacted, boxes)
        return found, boxes

    def check_files(self, kind, nth, fired, compacted, boxes):
        what = f"({kind} {nth})"
        check(read(self.db, "PRAGMA integrity_check") == [("ok",)], f"the database is whole {what}")
        memo = read(self.db, "SELECT Memo FROM Sessions ORDER BY SessionNo DESC LIMIT 1")
        check(memo == [(TYPED,)], f"the session holds every character typed {what}: {memo}")
        ended = read(self.db, "SELECT DateOff IS NOT NULL FROM Sessions ORDER BY SessionNo DESC LIMIT 1")
        check(ended == [(1,)] or boxes > 0, f"the session was logged out, or the user told it was not {what}")
        check(read(self.db, "SELECT count(*) FROM Sessions")[0][0] == self.sessions + 1,
              f"no session lost or doubled {what}")
        if os.path.exists(self.backup):
            check(read(self.backup, "PRAGMA integrity_check") == [("ok",)], f"the backup is whole {what}")
            held = read(self.backup, "SELECT count(*) FROM Sessions")[0][0]
            check(held in (self.sessions, self.sessions + 1),
                  f"the backup is the previous one or the file before the end {what}: {held} sessions")
        if fired and not compacted:
            check(boxes > 0, f"the compaction the fault stopped was told {what}")

    def first(self):
        """The files every run starts from: a database and the backup a first, faultless end made."""
        generate_database(self.args.generate, self.db, 2, 3, 20)
        self.sessions = read(self.db, "SELECT count(*) FROM Sessions")[0][0]
        program = Program(self.desktop, self.args.bin)
        program.write_settings({"Start Up": {"Current Database": self.db}})
        program.start(r"^Horolan: .* \(not logging\)")
        self.desktop.key("alt+x")
        program.wait_exit()
        check(os.path.isfile(self.backup), "a first end leaves the backup")
        for name in os.listdir(self.folder):
            shutil.copy2(os.path.join(self.folder, name), os.path.join(self.pristine, name))


def journey(args):
    if not args.shim or not os.path.exists(args.shim):
        fail(f"no fault-injection library at {args.shim} (build the target io_fault_shim)")
    with Desktop("exit-faults") as desktop:
        folder = os.path.join(desktop.work, "disk")
        pristine = os.path.join(desktop.work, "pristine")
        os.makedirs(folder)
        os.makedirs(pristine)
        runs = Runs(desktop, args, folder, pristine)
        runs.first()
        counted, boxes = runs.run("write", 0)
        check(boxes == 0, "an end without a fault shows nothing")
        step("calls at the end: " + ", ".join(f"{k} {counted.get(k, 0)}" for k in KINDS))
        check(counted.get("write", 0) > 0 and counted.get("sync", 0) > 0 and counted.get("rename", 0) > 0,
              "the end writes, syncs and renames: the library sees the program's calls")
        tried = 0
        for kind in KINDS:
            for i, nth in enumerate(places(counted.get(kind, 0))):
                error = "ENOSPC" if kind == "write" and i % 2 else "EIO"
                found, _ = runs.run(kind, nth, error)
                check(found["fired"], f"the fault fired ({kind} {nth})")
                tried += 1
        step(f"{tried} faults tried, each in a run of its own")


if __name__ == "__main__":
    main(journey, options=[("--shim", "the fault-injection library, io_fault_shim")])
