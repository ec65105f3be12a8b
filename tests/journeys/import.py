#!/usr/bin/env python3
"""A Toggl Track export is brought in through File > Import...: the file is chosen in the file dialog, the
import window shows what will be added and refused, Alt+I writes it, the box says how much, and the
database holds the sessions with their texts and times to the second. The same file a second time adds
nothing: the window offers no Import, and Escape leaves the database as it was."""

import os

from desktop import Desktop, Program, check, generate_database, main, query, step

TOGGL = (
    "\ufeffUser,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,"
    "Duration,Tags\r\n"
    'Ann,ann@example.com,Acme,Imported site,,"Layout, first draft",No,2024-01-08,09:00:00,2024-01-08,'
    "10:30:00,01:30:00,\r\n"
    'Ann,ann@example.com,Acme,Imported site,,"Call with Bob\r\nabout the ""menu""",No,2024-01-08,23:30:00,'
    "2024-01-09,00:45:05,01:15:05,\r\n"
    "Ann,ann@example.com,Globex,Audit,,Backwards,No,2024-01-10,10:00:00,2024-01-10,09:00:00,00:00:00,\r\n"
)


def journey(args):
    with Desktop("import") as desktop:
        db = os.path.join(desktop.home, "work.mdb")
        generate_database(args.generate, db, 2, 3, 20)
        export = os.path.join(desktop.home, "toggl export.csv")
        with open(export, "w", encoding="utf-8", newline="") as f:
            f.write(TOGGL)
        sessions = query(db, "SELECT count(*) FROM Sessions")[0][0]
        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": db}})
        program.start(r"^Horolan: .* \(not logging\)")

        step("File > Import..., the export chosen")
        program.menu("alt+f", "i")
        program.through_file_dialog(r"^Import$", export)  # the file dialog
        window = program.wait_active(r"^Horolan Import$")
        desktop.key("alt+i")
        program.wait_box_after(window, r"^Horolan Import$")  # it says what was imported
        desktop.key("Return")
        program.wait_active(r"^Horolan: ")
        step("the same file again: nothing to import, Escape")
        program.menu("alt+f", "i")
        program.through_file_dialog(r"^Import$", export)  # the file dialog
        window = program.wait_active(r"^Horolan Import$")
        desktop.key("alt+i")  # Import is off: the window stays
        program.wait_active(r"^Horolan Import$")
        check(program.find(r"^Horolan Import$").id == window.id, "no box: the same window, nothing written")
        desktop.key("Escape")
        program.wait_active(r"^Horolan: ")
        desktop.key("alt+x")
        program.wait_exit()

        check(query(db, "SELECT count(*) FROM Sessions")[0][0] == sessions + 2, "two sessions were added")
        rows = query(db, "SELECT DateOn, DateOff, Memo FROM Sessions s JOIN Projects p ON s.SessProj = "
                         "p.ProjectNo WHERE p.ProjTitle = 'Imported site' ORDER BY DateOn")
        check([r[2] for r in rows] == ["Layout, first draft", 'Call with Bob\r\nabout the "menu"'],
              f"the descriptions are kept to the character: {rows}")
        check(rows[1][0].startswith("2024-01-08") and rows[1][0].endswith("23:30:00") and
              rows[1][1].endswith("00:45:05"), f"the times are kept to the second, past midnight: {rows[1]}")
        check(query(db, "SELECT count(*) FROM Projects WHERE ProjTitle = 'Audit'")[0][0] == 0,
              "the refused entry brought nothing in")


if __name__ == "__main__":
    main(journey)
