#!/usr/bin/env python3
"""A new user's first hour, under a day-first locale: no settings at all; File > New; a client and two
projects; a session logged in, typed and logged out; its times and text corrected in the session
editor; this month's report previewed and zoomed, printed (to a PDF file, as no printer is installed)
and exported; Exit. Started again, the program comes back with the database and the project of the
first run, and the files hold what was done."""

import csv
import datetime
import os
import re
import shutil
import subprocess

from desktop import Desktop, Program, box_under_list, check, fail, main, query, step

CLIENT = "Acme Ltd"
PROJECTS = ["Website", "Accounts"]  # added in this order; the lists that sort by title show Accounts first
FIRST_TEXT = 'Home page, first draft "v1"'
CORRECTED_TEXT = 'Home page, second draft "v2"'
UNITS = ["Second", "Minute", "Hour", "Day", "Month", "Year"]


def spin_button(unit_list, current, up):
    """A spin button stands just right of its unit box, as tall as the box: its upper half steps up."""
    entry = unit_list.height / len(UNITS)
    _, middle = box_under_list(unit_list, current, len(UNITS))
    x = unit_list.x + unit_list.width + 8 + int(0.4 * entry)
    return x, int(middle - entry / 4 if up else middle + entry / 4)


def journey(args):
    with Desktop("first-hour") as desktop:
        program = Program(desktop, args.bin, lang="en_GB.UTF-8")
        db = os.path.join(desktop.home, "Time", "first.mdb")
        os.makedirs(os.path.dirname(db))
        check(not os.path.exists(program.settings_file), "the user has no settings yet")

        program.start(r"^Horolan: No Current Project$")
        step("File > New")
        program.menu("alt+f", "n")
        program.through_file_dialog(r"^select name and path for new database$", db)
        program.wait_active(r"^Horolan")
        check(os.path.exists(db), "the new database file exists")

        step("a client and two projects")
        program.menu("alt+e", "e")
        program.wait_active(r"^Horolan Edit$")
        desktop.key("alt+a")
        program.wait_active(r"^Add New Client to Database$")
        desktop.type(CLIENT)
        desktop.key("Return")
        program.wait_active(r"^Horolan Edit$")
        desktop.key("alt+p")
        for title in PROJECTS:
            desktop.key("alt+a")
            program.wait_active(r"^Add New Project to Database$")
            desktop.type(title)
            desktop.key("Return")
            program.wait_active(r"^Horolan Edit$")
        step(f"the project added last, {PROJECTS[1]}, goes to {CLIENT}: picked in the client box")
        desktop.key("alt+p", "Tab")
        program.open_list()
        desktop.key("End", "Return")  # the clients stand in the order they were added
        desktop.key("alt+c", "alt+x")
        program.wait_active(r"^Horolan: ")

        step(f"log in to {PROJECTS[0]}, type, log out")
        program.open_list()  # the project list has the keyboard, as when the window first opened
        desktop.key("End", "Return")
        program.wait_window(rf"^Horolan: {PROJECTS[0]} \(not logging\) $")
        desktop.key("Tab", "Tab", "space")
        program.wait_window(rf"^Horolan: {PROJECTS[0]}  00:00$")
        desktop.type(FIRST_TEXT)
        desktop.key("Tab", "space")
        program.wait_window(rf"^Horolan: {PROJECTS[0]} \(not logging\)$")

        step("correct the session: log on 3 minutes later, log off 2 hours later, new text")
        program.menu("alt+e", "e")
        program.wait_active(r"^Horolan Edit$")
        desktop.key("alt+s", "alt+e")  # the session list starts with the first project added
        program.wait_active(r"^Horolan Session Edit$")
        # The keyboard goes round the window: project, log-on time and unit, log-off time and unit,
        # elapsed time, description, Accept Changes, Cancel.
        desktop.key(*["Tab"] * 6, "ctrl+a")  # the description
        desktop.type(CORRECTED_TEXT)
        desktop.key("shift+Tab", "shift+Tab", "Down")  # the log-off unit, one step on: hours
        units = program.open_list()
        program.close_list()
        for _ in range(2):
            desktop.click(*spin_button(units, UNITS.index("Hour"), up=True))
        desktop.park_pointer()
        desktop.key("shift+Tab", "shift+Tab")  # the log-on unit
        units = program.open_list()
        program.close_list()
        for _ in range(3):
            desktop.click(*spin_button(units, UNITS.index("Minute"), up=True))
        desktop.park_pointer()
        desktop.key(*["shift+Tab"] * 4, "space")  # back past the project box to Accept Changes
        program.wait_active(r"^Horolan Edit$")
        desktop.key("alt+x")
        program.wait_active(r"^Horolan: ")

        step("this month's report, both projects")
        program.menu("alt+f", "r")
        program.wait_active(r"^Horolan Report$")
        desktop.key("Tab", "Tab", "ctrl+a")  # from the calendar past the options to the projects
        program.menu("alt+f", "p")
        program.wait_active(r"^Horolan Preview$")
        program.expect_windows(r"^Horolan Preview$")
        program.menu("alt+z", "1")  # 100%
        desktop.key("Next", "Next")
        desktop.key("alt+e")  # Exit Preview
        program.wait_active(r"^Horolan Report$")
        program.expect_windows(r"^Horolan Report$")

        pdf = os.path.join(desktop.home, "Time", "report.pdf")
        program.menu("alt+f", "r")
        program.through_file_dialog(r"^Print Horolan Report to PDF$", pdf)
        program.wait_active(r"^Horolan Report$")
        export = os.path.join(desktop.home, "Time", "report.txt")
        program.menu("alt+f", "s")
        program.through_file_dialog(r"^Save Horolan Report$", export)
        program.wait_active(r"^Horolan Report$")
        desktop.key("alt+x")
        program.wait_active(r"^Horolan: ")
        step("Exit")
        desktop.key("alt+x")
        program.wait_exit()

        step("start again")
        program.start(rf"^Horolan: {PROJECTS[0]} \(not logging\)$")
        program.expect_windows(rf"^Horolan: {PROJECTS[0]} \(not logging\)$")
        desktop.key("alt+x")
        program.wait_exit()

        check(program.setting("Start Up", "Current Database") == db, "the settings name the new database")
        clients = query(db, "SELECT ClientNo, Client FROM Clients ORDER BY ClientNo")
        check([c for _, c in clients] == ["No Client", CLIENT], f"the clients are No Client and {CLIENT}")
        owner = dict(query(db, "SELECT ProjTitle, Client FROM Projects JOIN Clients ON ProjClient = ClientNo"))
        check(owner == {PROJECTS[0]: "No Client", PROJECTS[1]: CLIENT},
              f"{PROJECTS[1]} belongs to {CLIENT}, {PROJECTS[0]} to No Client ({owner})")
        sessions = query(db, "SELECT ProjTitle, DateOn, DateOff, Memo FROM Sessions "
                             "JOIN Projects ON SessProj = ProjectNo")
        check(len(sessions) == 1, "one session was logged")
        title, on, off, memo = sessions[0]
        on, off = (datetime.datetime.fromisoformat(t) for t in (on, off))
        elapsed = (off - on).total_seconds()
        check(title == PROJECTS[0] and memo == CORRECTED_TEXT, f"the session of {title} reads '{memo}'")
        check(2 * 3600 - 3 * 60 <= elapsed <= 2 * 3600 - 3 * 60 + 60,
              f"log-on and log-off moved by 3 minutes and 2 hours ({on} to {off})")
        minutes = int(elapsed // 60) + (1 if elapsed % 60 > 30 else 0)  # more than 30 seconds: a minute
        took = f"{minutes // 60}:{minutes % 60:02d}"
        check(os.path.exists(db[:-3] + "bak"), "the backup of the compacted database is kept")

        with open(export, newline="") as f:
            text = f.read()
        check(text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""), "the export's lines end in CR LF")
        lines = text.split("\r\n")[:-1]
        today = datetime.date.today()
        first_day = today.replace(day=1)
        last_day = (first_day + datetime.timedelta(days=32)).replace(day=1) - datetime.timedelta(days=1)
        day_first = "%d/%m/%Y"
        expected = [
            f"Horolan Report from Database {db}",
            f"For the period {first_day.strftime(day_first)} to {last_day.strftime(day_first)}",
            "Project, Client, Memo, Logon Date, Logon Time, Logoff Date, Logoff Time, Elapsed Time",
            f"{PROJECTS[1]}, {CLIENT}",
            "No sessions in this period for this project",
            f"{PROJECTS[0]}, No Client",
            None,  # the session, read field by field below
            f" , , , , , , Total for project, {took}",
            f" , , , , , , Total for billing period, {took}",
        ]
        check(len(lines) == len(expected) and all(e is None or e == l for e, l in zip(expected, lines)),
              "the export holds the period (day first), both projects, the session and the totals:\n"
              + "\n".join(lines))
        # A field with a comma or a quote is quoted directly after its comma, so a CSV reader keeps it
        # in its column; the other fields follow a comma and a blank.
        fields = next(csv.reader([lines[6]]))
        check(fields == [" ", " ", CORRECTED_TEXT] + [" " + t for t in (
                  on.strftime(day_first), on.strftime("%H:%M"), off.strftime(day_first), off.strftime("%H:%M"),
                  took)],
              f"a CSV reader finds the session's eight fields in its line: {fields}")

        with open(pdf, "rb") as f:
            check(f.read(5) == b"%PDF-", "the printed report is a PDF file")
        if not shutil.which("pdftotext"):
            fail("pdftotext is not installed (scripts/install-deps installs it)")
        printed = subprocess.run(["pdftotext", "-layout", pdf, "-"], stdout=subprocess.PIPE, text=True,
                                 check=True).stdout
        flat = re.sub(r"\s+", " ", printed)
        for words in (PROJECTS[0], PROJECTS[1], CLIENT, CORRECTED_TEXT, took):
            check(words in flat, f"the printed report shows '{words}'")


if __name__ == "__main__":
    main(journey)
