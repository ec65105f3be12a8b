#!/usr/bin/env python3
"""Logging from a terminal while the window is open: horolan --toggle logs the project the window
shows in and the caption follows; what is typed into the description meanwhile is kept when
--log-in of another project logs the first out and the second in; --status tells it; --toggle logs
out and the caption says so. The database holds the two sessions, each with its own project, the
first with its description, the second ended. Then the window is closed and the same commands work
on the file itself, and the window's next start takes up the session the command line began."""

import os
import re
import subprocess
import time

from desktop import Desktop, Program, check, generate_database, main, query, step


def journey(args):
    with Desktop("command_line") as desktop:
        db = os.path.join(desktop.home, "work.mdb")
        generate_database(args.generate, db, 2, 4, 40)
        titles = [row[0] for row in query(db, "SELECT ProjTitle FROM Projects ORDER BY ProjTitle COLLATE NOCASE")]
        first, second = titles[0], titles[1]
        sessions_before = query(db, "SELECT count(*) FROM Sessions")[0][0]  # the window holds the file
        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": db, "Project": first}})
        program.start(r"^Horolan: .* \(not logging\)")

        def horolan(*arguments, code=0):
            done = subprocess.run([args.bin, *arguments], env=desktop.env(), capture_output=True, text=True,
                                  timeout=60)
            check(done.returncode == code,
                  f"horolan {' '.join(arguments)} exits {code} (got {done.returncode}: {done.stdout!r} {done.stderr!r})")
            return done.stdout

        step("--toggle logs the window's project in; the caption follows")
        out = horolan("--toggle")
        check(out.startswith(f"Logged in to {first} at "), f"the terminal says so (got {out!r})")
        program.wait_window(rf"^Horolan: {re.escape(first)}  00:0\d$")

        step("type into the description, then --log-in of another project")
        program.wait_active(rf"^Horolan: {re.escape(first)}  ")
        desktop.type("typed while the terminal logs")
        # A log-in within the second the session began would go on with it (a quick second press).
        time.sleep(1.1)
        out = horolan("--log-in", second)
        check(out.startswith(f"Logged out of {first} at ") and f"\nLogged in to {second} at " in out,
              f"the terminal tells both (got {out!r})")
        program.wait_window(rf"^Horolan: {re.escape(second)}  00:0\d$")
        status = horolan("--status").splitlines()
        check(status[0] == "logging: yes" and status[1] == f"project: {second}", f"--status (got {status!r})")

        step("a project that is not there: the closest are named, nothing changes")
        horolan("--log-in", first[:-1] + "~", code=2)
        program.wait_window(rf"^Horolan: {re.escape(second)}  ")

        step("--toggle logs out; the caption says so")
        out = horolan("--toggle")
        check(out.startswith(f"Logged out of {second} at "), f"the terminal says so (got {out!r})")
        program.wait_window(rf"^Horolan: {re.escape(second)} \(not logging\)$")

        step("--export from the running program, then from the file: the same bytes")
        period = ("--export", "2000-01-01", "2030-12-31")
        exported = horolan(*period)
        check(exported.startswith("Horolan Report from Database ") and exported.count("\n") > 40,
              f"the report's lines come back ({len(exported)} characters)")

        step("the window closes; the command line logs in on the file itself")
        desktop.key("alt+x")
        program.wait_exit()
        check(horolan(*period) == exported, "the file's export is the running program's")
        rows = query(db, "SELECT p.ProjTitle, s.DateOff IS NOT NULL, s.Memo FROM Sessions s "
                         "JOIN Projects p ON p.ProjectNo = s.SessProj ORDER BY s.SessionNo DESC LIMIT 2")
        check(len(rows) == 2 and rows[1] == (first, 1, "typed while the terminal logs") and rows[0][:2] == (second, 1),
              f"two sessions, the first described, both ended (got {rows!r})")
        check(query(db, "SELECT count(*) FROM Sessions")[0][0] == sessions_before + 2, "two sessions were added")
        out = horolan("--log-in", first)
        check(out.startswith(f"Logged in to {first} at "), f"logged in on the file (got {out!r})")

        step("the window's next start takes the session up")
        program.start(r"^Horolan Load$")  # the window says a session was logging and resumes it
        desktop.key("Return")
        program.wait_active(rf"^Horolan: {re.escape(first)}  ")
        desktop.key("alt+x")
        program.wait_active(r"^Horolan$")
        desktop.key("alt+n")
        program.wait_exit()
        last = query(db, "SELECT p.ProjTitle, s.DateOff IS NOT NULL FROM Sessions s "
                         "JOIN Projects p ON p.ProjectNo = s.SessProj ORDER BY s.SessionNo DESC LIMIT 1")
        check(last == [(first, 1)], f"the session the command line began was logged out by the window ({last!r})")


if __name__ == "__main__":
    main(journey)
