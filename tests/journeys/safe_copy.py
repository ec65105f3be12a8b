#!/usr/bin/env python3
"""The safe copy for a synced folder: the folder is named in Edit > Options with its access key, and at
the end of the run a whole copy of the database appears there under the computer's name, with nothing
else beside it; the database itself stays where it is, whole."""

import os
import re
import socket

from desktop import Desktop, Program, check, generate_database, main, query, step


def whole(path):
    return query(path, "PRAGMA integrity_check")[0][0] == "ok"


def copy_name(database, host):
    # As the program names it: the host name with the characters no file name may hold replaced.
    safe = re.sub(r'[/\\:*?"<>|\x00-\x1f]', "-", host).strip(" .")[:60] or "this computer"
    stem, suffix = os.path.splitext(os.path.basename(database))
    return f"{stem} ({safe}){suffix}"


def journey(args):
    with Desktop("safe_copy") as desktop:
        db = os.path.join(desktop.home, "work.mdb")
        synced = os.path.join(desktop.home, "Sync")
        os.makedirs(synced)
        generate_database(args.generate, db, 2, 3, 40)
        sessions = query(db, "SELECT count(*) FROM Sessions")[0][0]
        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": db}})

        step("the synced folder is named in Edit > Options")
        program.start(r"^Horolan: .* \(not logging\)")
        program.menu("alt+e", "o")
        program.wait_active(r"^Horolan Options$")
        desktop.key("alt+f")
        desktop.type(synced)
        desktop.key("Return")
        program.wait_active(r"^Horolan: ")

        step("at the end of the run the copy appears, whole, under the computer's name")
        desktop.key("alt+x")
        program.wait_exit()
        check(program.setting("Operation", "Safe Copy Folder") == synced, "the folder is kept in the settings")
        name = copy_name(db, socket.gethostname())
        check(sorted(os.listdir(synced)) == [name], f"only the copy lies in the folder: {sorted(os.listdir(synced))}")
        copy = os.path.join(synced, name)
        check(whole(copy), "the copy is whole")
        check(query(copy, "SELECT count(*) FROM Sessions")[0][0] == sessions, "the copy holds every session")
        check(query(copy, "PRAGMA journal_mode")[0][0] == "delete", "the copy needs no log beside it")
        check(whole(db), "the database is whole")
        check(os.path.isfile(db), "the database stays where it was")


if __name__ == "__main__":
    main(journey)
