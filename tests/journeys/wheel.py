#!/usr/bin/env python3
"""The mouse wheel turned over every list that writes when picked, with the pointer merely passing over
it and the keyboard elsewhere: nothing may change. The lists: the main window's projects (while a
session runs, where a change would move the session), the edit window's client box, the session tab's
project list (where a change would make the next deletion hit another project's session), and the
session editor's project box (where a change would move the session when accepted)."""

import os
import re

from desktop import (Desktop, Program, box_under_list, check, edit_box_below_list, generate_database, main,
                     query, step)


def titles_in_list_order(db):
    return [t for (t,) in query(db, "SELECT ProjTitle FROM Projects ORDER BY ProjTitle COLLATE NOCASE")]


def project_no(db, title):
    return query(db, "SELECT ProjectNo FROM Projects WHERE ProjTitle = ?", title)[0][0]


def sessions_per_project(db):
    return dict(query(db, "SELECT SessProj, count(*) FROM Sessions GROUP BY SessProj"))


def journey(args):
    with Desktop("wheel") as desktop:
        db = os.path.join(desktop.home, "wheel.mdb")
        generate_database(args.generate, db, 3, 6, 60)
        titles = titles_in_list_order(db)
        clients = [c for (c,) in query(db, "SELECT Client FROM Clients ORDER BY ClientNo")]
        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": db, "Project": titles[0]}})

        # -- the main window's project list, while a session runs ---------------------------------------
        main_window = program.start(r"^Horolan: .* \(not logging\)")
        picked = titles[1]
        step(f"pick '{picked}' with the keys, log in and type")
        drop = program.open_list()  # the list has the keyboard when the window opens
        desktop.key("Home", "Down", "Return")
        program.wait_window(rf"^Horolan: {re.escape(picked)} \(not logging\) $")
        desktop.key("Tab", "Tab", "space")  # the description, then the Log In toggle
        program.wait_window(rf"^Horolan: {re.escape(picked)}  00:00$")
        desktop.type("wheel over the list")
        desktop.wheel(*edit_box_below_list(drop), notches=2)
        desktop.park_pointer()
        program.expect_windows(rf"^Horolan: {re.escape(picked)}  ")
        step("exit, logging out first (No)")
        desktop.key("alt+x")
        program.wait_active(r"^Horolan$")
        desktop.key("alt+n")
        program.wait_exit()
        newest = query(db, "SELECT SessProj, Memo FROM Sessions ORDER BY SessionNo DESC LIMIT 1")[0]
        check(newest == (project_no(db, picked), "wheel over the list"),
              f"the running session stayed with '{picked}' (it is with project {newest[0]})")
        check(program.setting("Start Up", "Project") == picked, f"the remembered project is still '{picked}'")

        # -- the edit window's client box ---------------------------------------------------------------
        first_project = query(db, "SELECT ProjectNo, ProjClient FROM Projects ORDER BY ProjectNo LIMIT 1")[0]
        client_index = [n for (n,) in query(db, "SELECT ClientNo FROM Clients ORDER BY ClientNo")].index(
            first_project[1])
        before = sessions_per_project(db)
        # The session tab's list stands in the order the projects were added. The one picked there has
        # sessions to delete and edit, and so has the one two notches further down.
        numbers = [n for (n,) in query(db, "SELECT ProjectNo FROM Projects ORDER BY ProjectNo")]
        index = next(i for i in range(len(numbers) - 2)
                     if before.get(numbers[i], 0) >= 2 and before.get(numbers[i + 2], 0) >= 1)
        listed = query(db, "SELECT ProjTitle FROM Projects WHERE ProjectNo = ?", numbers[index])[0][0]
        program.start()
        program.menu("alt+e", "e")
        edit = program.wait_active(r"^Horolan Edit$")
        desktop.key("alt+p", "Tab")  # the project tab, then its first control: the client box
        drop = program.open_list()
        program.close_list()
        desktop.key("Tab")  # the keyboard leaves the box for the title
        notches_down = client_index + 1 < len(clients)
        desktop.wheel(*box_under_list(drop, client_index, len(clients)), notches=1, down=notches_down)
        desktop.park_pointer()
        program.expect_windows(r"^Horolan Edit$")

        # -- the session tab's project list -------------------------------------------------------------
        step(f"list the sessions of '{listed}'")
        desktop.key("alt+s", "Tab")
        program.open_list()
        desktop.key("Home", *["Down"] * index, "Return")
        drop = program.open_list()
        program.close_list()
        desktop.key("Tab")
        desktop.wheel(*box_under_list(drop, index, len(numbers)), notches=2)
        desktop.park_pointer()
        step("delete the first session listed")
        desktop.key("alt+d")
        program.wait_active(r"^Delete Session$")
        desktop.key("alt+y")
        program.wait_active(r"^Horolan Edit$")

        # -- the session editor's project box -----------------------------------------------------------
        step("edit the session now first in the list")
        desktop.key("alt+e")
        program.wait_active(r"^Horolan Session Edit$")
        drop = program.open_list()  # the project box has the keyboard when the editor opens
        program.close_list()
        desktop.key("shift+Tab", "shift+Tab")  # round to Accept Changes
        desktop.wheel(*edit_box_below_list(drop), notches=2)
        desktop.park_pointer()
        # Wherever the wheel left the keyboard, the edit line of the box takes it back by a click,
        # which picks nothing; from there Accept Changes lies two steps back.
        desktop.click(drop.x + 10, drop.y - 8)
        desktop.key("shift+Tab", "shift+Tab", "space")
        program.expect_windows(r"^Horolan Edit$")
        desktop.key("alt+x")
        program.wait_active(r"^Horolan: ")
        desktop.key("alt+x")
        program.wait_exit()

        after = sessions_per_project(db)
        check(query(db, "SELECT ProjClient FROM Projects WHERE ProjectNo = ?", first_project[0])[0][0] ==
              first_project[1], f"the first project still belongs to '{clients[client_index]}'")
        listed_no = project_no(db, listed)
        expected = dict(before)
        expected[listed_no] -= 1
        check(after == expected, f"the one session deleted was a session of '{listed}' and the edited "
              f"session stayed with it (sessions per project before {before}, after {after})")


if __name__ == "__main__":
    main(journey)
