#!/usr/bin/env python3
"""The database is reached through a symbolic link, as a file in a synced or shared folder often is. A
session is logged and the program ends: the link is still a link, the file it leads to holds the session,
the backup lies beside that file, and nothing was made beside the link. The program shows and remembers
the name the user chose. Started again and ended, it replaces its own backup without a word."""

import os
import re

from desktop import Desktop, Program, check, generate_database, main, query, step

TYPED = "Logged through a link."


def check_files(shared, logs, link, leads_to):
    check(os.path.islink(link) and os.readlink(link) == leads_to, "the link is still a link to the same file")
    check(os.listdir(logs) == ["work.mdb"], f"nothing beside the link: {sorted(os.listdir(logs))}")
    check(sorted(os.listdir(shared)) == ["real.bak", "real.mdb"],
          f"the backup beside the file the link leads to, and nothing else: {sorted(os.listdir(shared))}")


def journey(args):
    with Desktop("linked") as desktop:
        shared = os.path.join(desktop.work, "shared")
        logs = os.path.join(desktop.home, "logs")
        os.makedirs(shared)
        os.makedirs(logs)
        target = os.path.join(shared, "real.mdb")
        generate_database(args.generate, target, 2, 3, 20)
        link = os.path.join(logs, "work.mdb")
        leads_to = os.path.relpath(target, logs)
        os.symlink(leads_to, link)
        sessions = query(target, "SELECT count(*) FROM Sessions")[0][0]
        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": link}})

        step("log a session in the database reached through the link, then exit")
        program.start(r"^Horolan: .* \(not logging\)")
        desktop.key("Tab", "Tab", "space")  # past the project list and the description to Log In
        program.wait_window(r"^Horolan: .*  00:0\d$")
        desktop.type(TYPED)
        desktop.key("Tab", "space")  # the description has the keyboard; Log In follows it
        program.wait_window(r"\(not logging\)$")
        desktop.key("alt+x")
        program.wait_exit()

        check_files(shared, logs, link, leads_to)
        check(query(target, "SELECT count(*) FROM Sessions")[0][0] == sessions + 1,
              "the file the link leads to holds the session")
        last = query(target, "SELECT DateOff, Memo FROM Sessions ORDER BY SessionNo DESC LIMIT 1")[0]
        check(last[0] is not None and last[1] == TYPED, f"the session ended with its description: {last}")
        backup = os.path.join(shared, "real.bak")
        check(query(backup, "SELECT count(*) FROM Sessions")[0][0] == sessions + 1,
              "the backup holds the file as the run left it")
        check(program.setting("Start Up", "Current Database") == link, "the name the user chose is remembered")

        step("start again through the link and exit: the backup made last time is replaced, asking nothing")
        main_window = program.start(r"^Horolan: .* \(not logging\)")
        check(re.match(r"^Horolan: ", main_window.caption) is not None, "the main window is up")
        before = os.stat(backup).st_ino
        desktop.key("alt+x")
        program.wait_exit()
        check_files(shared, logs, link, leads_to)
        check(os.stat(backup).st_ino != before, "the backup is a new one")
        check(query(target, "SELECT count(*) FROM Sessions")[0][0] == sessions + 1, "every session is kept")


if __name__ == "__main__":
    main(journey)
