#!/usr/bin/env python3
"""A crash leaves its log beside the database, and the user then restores the backup over the file: the
log is not the restored file's. The program opens the restored file, tells that the log was set aside and
under which name, keeps it whole, and at its end makes a whole file its backup. Nothing of the log is
read into the file."""

import os
import shutil
import time

from desktop import Desktop, Program, check, generate_database, main, query, step, wait_until

TYPED = "Typed before the crash."


def whole(path):
    return query(path, "PRAGMA integrity_check")[0][0] == "ok"


def journey(args):
    with Desktop("restored") as desktop:
        db = os.path.join(desktop.home, "work.mdb")
        backup = os.path.join(desktop.home, "work.bak")
        generate_database(args.generate, db, 2, 3, 30)
        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": db}})

        step("a first run ends as usual and leaves the backup")
        program.start(r"^Horolan: .* \(not logging\)")
        desktop.key("alt+x")
        program.wait_exit()
        check(os.path.isfile(backup) and whole(backup), "the backup is there and whole")
        sessions = query(backup, "SELECT count(*) FROM Sessions")[0][0]

        step("a second run logs in, types, and is killed: its log stays beside the file")
        program.start(r"^Horolan: .* \(not logging\)")
        desktop.key("Tab", "Tab", "space")  # past the project list and the description to Log In
        program.wait_window(r"^Horolan: .*  00:0\d$")
        desktop.type(TYPED)
        time.sleep(1)
        program.kill()
        log = db + "-wal"
        check(os.path.getsize(log) > 0, "the crash left a log of changes beside the file")
        with open(log, "rb") as f:
            crash_log = f.read()

        step("the user restores the backup over the file, the crash's log still beside it")
        shutil.copyfile(backup, db)
        program.start(None)  # the splash, then the box over it

        def box_has_keyboard():
            active = desktop.active_window()
            return any(w.id == active and w.caption == "Horolan" and w.height < 180 for w in program.windows())

        wait_until("the box about the log to have the keyboard", box_has_keyboard, timeout=40,
                   describe=program.describe)
        aside = log + " (set aside)"
        check(os.path.isfile(aside), f"the log was set aside under a name of its own: {sorted(os.listdir(desktop.home))}")
        with open(aside, "rb") as f:
            check(f.read() == crash_log, "the log set aside is the crash's, byte for byte")
        desktop.key("Return")
        # The session the crash left logging is not in the restored file, and the start says so.
        program.wait_active(r"^Horolan Load$")
        desktop.key("Return")
        program.wait_active(r"^Horolan: ")
        desktop.key("alt+x")
        program.wait_exit()

        step("after the run, the file and its backup are whole, and hold what the backup held")
        check(whole(db), "the database is whole")
        check(whole(backup), "its backup is whole")
        check(query(db, "SELECT count(*) FROM Sessions")[0][0] == sessions,
              "the restored file holds the backup's sessions, none read in from the log")
        check(query(db, "SELECT count(*) FROM Sessions WHERE Memo = ?", TYPED)[0][0] == 0,
              "nothing of the stray log is in the file")
        check(os.path.isfile(aside), "the log set aside is kept")


if __name__ == "__main__":
    main(journey)
