#!/usr/bin/env python3
"""The week overview as a user books hours into a timesheet: with a session logging, View › Week opens
on this week, Page Up moves to the week before, Ctrl+C copies the whole table; back in the main window
the copy is pasted into the running session's description, where the program stores it as it is typed.
The pasted text must be last week's table: a header row of the days, each project under its client
with a session past midnight split between its two days, the totals."""

import datetime
import os
import re
import sqlite3

from desktop import Desktop, Program, check, generate_database, main, query, step


def add_last_week(db, monday):
    """A client with two projects and their sessions in the week before this one; the numbers of the
    projects."""
    con = sqlite3.connect(db)
    try:
        client = con.execute("INSERT INTO Clients (Client) VALUES ('Alder')").lastrowid
        beech = con.execute("INSERT INTO Projects (ProjClient, ProjTitle) VALUES (?, 'Beech')", (client,)).lastrowid
        cedar = con.execute("INSERT INTO Projects (ProjClient, ProjTitle) VALUES (?, 'Cedar')", (client,)).lastrowid
        at = lambda day, hour, minute=0: (monday + datetime.timedelta(days=day, hours=hour, minutes=minute)
                                          ).strftime("%Y-%m-%d %H:%M:%S")
        for project, on, off in ((beech, at(1, 9), at(1, 10, 30)), (cedar, at(2, 23), at(3, 0, 30))):
            con.execute("INSERT INTO Sessions (SessProj, DateOn, DateOff, Memo) VALUES (?, ?, ?, ' ')",
                        (project, on, off))
        con.commit()
    finally:
        con.close()


def journey(args):
    with Desktop("week") as desktop:
        db = os.path.join(desktop.home, "week.mdb")
        generate_database(args.generate, db, 2, 4, 40)
        today = datetime.date.today()
        # The C locale's week begins on Monday.
        this_monday = datetime.datetime.combine(today - datetime.timedelta(days=today.weekday()), datetime.time())
        last_monday = this_monday - datetime.timedelta(days=7)
        add_last_week(db, last_monday)
        days = [(last_monday + datetime.timedelta(days=d)).strftime("%Y-%m-%d") for d in range(7)]
        expected = "\n".join([
            "\t".join(["Client", "Project"] + days + ["Total"]),
            "Alder\tBeech\t\t1:30\t\t\t\t\t\t1:30",
            "Alder\tCedar\t\t\t1:00\t0:30\t\t\t\t1:30",
            "Total\t\t0:00\t1:30\t1:00\t0:30\t0:00\t0:00\t0:00\t3:00",
        ]) + "\n"

        first = query(db, "SELECT ProjTitle FROM Projects ORDER BY ProjTitle COLLATE NOCASE LIMIT 1")[0][0]
        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": db, "Project": first}})
        program.start(r"^Horolan: .* \(not logging\)")
        step("log in: the description takes the keyboard")
        desktop.key("Tab", "Tab", "space")
        program.wait_window(rf"^Horolan: {re.escape(first)}  00:00$")

        step("View › Week: this week, then the week before")
        program.menu("alt+v", "w")
        this_week = f"^Horolan Week: {this_monday:%Y-%m-%d} to "
        program.wait_active(this_week)
        desktop.key("Page_Up")
        program.wait_active(f"^Horolan Week: {days[0]} to {days[6]}$")
        desktop.key("ctrl+c")
        desktop.key("Escape")
        program.wait_active(rf"^Horolan: {re.escape(first)}  ")

        step("paste into the running session's description, then log out and exit")
        desktop.key("ctrl+v")
        desktop.key("alt+x")
        program.wait_active(r"^Horolan$")
        desktop.key("alt+n")
        program.wait_exit()
        pasted = query(db, "SELECT Memo FROM Sessions ORDER BY SessionNo DESC LIMIT 1")[0][0]
        check(pasted == expected, f"the pasted text is last week's table (got {pasted!r})")


if __name__ == "__main__":
    main(journey)
