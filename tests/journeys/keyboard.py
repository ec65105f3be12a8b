#!/usr/bin/env python3
"""The first hour with the keyboard alone, never the mouse: File > New; two clients added, the
navigator's keys moving back to the first and the one renamed; a project; Alt+L logs in and out; the
session's times stepped by Up and Down in the session editor and accepted; the report previewed, its
page setup changed and closed by Escape on Close; exported; Exit. The files hold what was done."""

import datetime
import os
import time

from desktop import Desktop, Program, check, main, query, step

CLIENTS = ["Acme Ltd", "Bolt"]
RENAMED = "Acme Limited"
PROJECT = "Website"
TEXT = "Home page, by keyboard"


def journey(args):
    with Desktop("keyboard") as desktop:
        program = Program(desktop, args.bin, lang="en_GB.UTF-8")
        db = os.path.join(desktop.home, "Time", "keys.mdb")
        os.makedirs(os.path.dirname(db))

        program.start(r"^Horolan: No Current Project$")
        step("File > New")
        program.menu("alt+f", "n")
        program.through_file_dialog(r"^select name and path for new database$", db)
        program.wait_active(r"^Horolan")

        step("two clients; the navigator's keys go back to the first, which is renamed")
        program.menu("alt+e", "e")
        program.wait_active(r"^Horolan Edit$")
        for client in CLIENTS:
            desktop.key("alt+a")
            program.wait_active(r"^Add New Client to Database$")
            desktop.type(client)
            desktop.key("Return")
            program.wait_active(r"^Horolan Edit$")
        # A window's keys answer once the toolkit has made it the active window again, a moment after
        # the window manager gave it the keyboard.
        time.sleep(0.5)
        desktop.key("alt+Home")  # No Client
        desktop.key("alt+Next")  # the first one added
        desktop.key("ctrl+a")  # the name box kept the keyboard
        desktop.type(RENAMED)
        desktop.key("Return")
        program.wait_active(r"^Data Update$")
        desktop.key("alt+y")
        program.wait_active(r"^Horolan Edit$")

        step("a project, and Alt+X from the project tab")
        desktop.key("alt+p", "alt+a")
        program.wait_active(r"^Add New Project to Database$")
        desktop.type(PROJECT)
        desktop.key("Return")
        program.wait_active(r"^Horolan Edit$")
        desktop.key("alt+x")
        program.wait_active(r"^Horolan: ")

        step("Alt+L logs in and out")
        program.open_list()
        desktop.key("End", "Return")
        program.wait_window(rf"^Horolan: {PROJECT} \(not logging\) ?$")
        desktop.key("alt+l")
        program.wait_window(rf"^Horolan: {PROJECT}  00:00$")
        desktop.type(TEXT)
        desktop.key("alt+l")
        program.wait_window(rf"^Horolan: {PROJECT} \(not logging\)$")

        step("the session's times stepped by Up and Down: log on 3 minutes later, log off 2 hours later")
        program.menu("alt+e", "e")
        program.wait_active(r"^Horolan Edit$")
        desktop.key("alt+s", "alt+e")
        program.wait_active(r"^Horolan Session Edit$")
        # Log Off first, as log on may not pass it: its unit one on (hours), two up; then Log On by minutes.
        desktop.key("alt+f", "Tab", "Down", "shift+Tab", "Up", "Up")
        desktop.key("alt+n", "Up", "Up", "Up")
        desktop.key("alt+a")
        program.wait_active(r"^Horolan Edit$")
        desktop.key("alt+x")
        program.wait_active(r"^Horolan: ")

        step("the report previewed; page setup's top margin 3 cm, closed by Escape on Close")
        program.menu("alt+f", "r")
        program.wait_active(r"^Horolan Report$")
        desktop.key("Tab", "Tab", "ctrl+a")  # from the calendar past the options to the projects
        program.menu("alt+f", "p")
        program.wait_active(r"^Horolan Preview$")
        program.menu("alt+f", "a")
        program.wait_active(r"^Horolan Page Setup$")
        desktop.key("alt+m", "alt+t")  # the box's text is selected as its access key reaches it
        desktop.type("3")
        desktop.key("shift+Tab")  # from the first box back round to Close
        desktop.key("Escape")
        program.wait_active(r"^Horolan Preview$")
        desktop.key("alt+e")  # Exit Preview
        program.wait_active(r"^Horolan Report$")

        step("exported, and Exit")
        export = os.path.join(desktop.home, "Time", "report.txt")
        program.menu("alt+f", "s")
        program.through_file_dialog(r"^Save Horolan Report$", export)
        program.wait_active(r"^Horolan Report$")
        desktop.key("alt+x")
        program.wait_active(r"^Horolan: ")
        desktop.key("alt+x")
        program.wait_exit()

        clients = [c for (c,) in query(db, "SELECT Client FROM Clients ORDER BY ClientNo")]
        check(clients == ["No Client", RENAMED, CLIENTS[1]], f"the first client added was renamed: {clients}")
        sessions = query(db, "SELECT ProjTitle, DateOn, DateOff, Memo FROM Sessions "
                             "JOIN Projects ON SessProj = ProjectNo")
        check(len(sessions) == 1, "one session was logged")
        title, on, off, memo = sessions[0]
        on, off = (datetime.datetime.fromisoformat(t) for t in (on, off))
        elapsed = (off - on).total_seconds()
        check(title == PROJECT and memo == TEXT, f"the session of {title} reads '{memo}'")
        check(2 * 3600 - 3 * 60 <= elapsed <= 2 * 3600 - 3 * 60 + 60,
              f"log-on and log-off moved by 3 minutes and 2 hours ({on} to {off})")
        check(program.setting("Start Up", "Top Margin") == "1701", "the top margin is 3 cm (1701 twips)")
        with open(export, newline="") as f:
            text = f.read()
        check(f"{PROJECT}, No Client" in text and TEXT in text, "the export holds the project and the session")


if __name__ == "__main__":
    main(journey)
