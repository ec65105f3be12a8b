#!/usr/bin/env python3
"""A project deleted with its sessions in the edit window, the program closed and started again: Ctrl+Z in
the main window brings the project and every one of its sessions back, the very rows byte for byte;
Ctrl+Y deletes them again, and Ctrl+Z once more brings them back for good."""

import os

from desktop import EDIT, MAIN, Desktop, Program, check, generate_database, main, query, step, wait_until


def rows(path):
    """Every row of the three tables, each value with its type and bytes."""
    return (query(path, "SELECT ClientNo, hex(Client) FROM Clients ORDER BY ClientNo"),
            query(path, "SELECT ProjectNo, quote(ProjClient), hex(ProjTitle) FROM Projects ORDER BY ProjectNo"),
            query(path, "SELECT SessionNo, quote(SessProj), hex(DateOn), quote(DateOff), hex(Memo) FROM Sessions "
                        "ORDER BY SessionNo"))


def journey(args):
    with Desktop("undo") as desktop:
        db = os.path.join(desktop.home, "work.mdb")
        generate_database(args.generate, db, 2, 3, 30)
        project, title = query(db, "SELECT ProjectNo, ProjTitle FROM Projects ORDER BY ProjectNo LIMIT 1")[0]
        sessions = query(db, "SELECT count(*) FROM Sessions WHERE SessProj = ?", project)[0][0]
        check(sessions > 0, f"the first project '{title}' has sessions ({sessions})")
        before = rows(db)
        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": db}})

        step(f"delete the project '{title}' with its {sessions} sessions in the edit window, then exit")
        program.start(r"^Horolan: .* \(not logging\)")
        program.menu("alt+e", "e")
        program.wait_active(EDIT)
        desktop.key("alt+p", "alt+d")  # the project tab, its first project, Delete Record
        edit = program.find(EDIT)

        def question_has_keyboard():
            active = desktop.active_window()
            return any(w.id == active and w.id != edit.id and w.caption == "Horolan Edit"
                       for w in program.windows())

        wait_until("the question whether to delete the project", question_has_keyboard,
                   describe=program.describe)
        desktop.key("alt+y")
        program.wait_active(r"^Horolan Delete Project$")
        desktop.key("alt+y")  # the sessions go too
        program.wait_active(EDIT)
        desktop.key("alt+c", "alt+x")  # Exit Editing, whose access key is on the client tab
        program.wait_active(MAIN)
        desktop.key("alt+x")
        program.wait_exit()
        after = rows(db)
        check(query(db, "SELECT count(*) FROM Projects WHERE ProjectNo = ?", project)[0][0] == 0,
              "the project is gone from the file")
        check(query(db, "SELECT count(*) FROM Sessions WHERE SessProj = ?", project)[0][0] == 0,
              "its sessions are gone from the file")

        step("start again and take the deletion back with Ctrl+Z")
        program.start(r"^Horolan: .* \(not logging\)")
        # The keys are handled in turn: taken back, done again, and taken back for good.
        desktop.key("ctrl+z", "ctrl+y", "ctrl+z")
        program.wait_active(MAIN)
        desktop.key("alt+x")
        program.wait_exit()
        check(rows(db) == before, "every row of the three tables is as it was before the deletion")
        check(rows(db) != after, "the deletion is taken back")
        check(query(db, "SELECT count(*) FROM UndoSteps WHERE Undone = 1")[0][0] == 1,
              "the deletion is kept in the file, to be done again")


if __name__ == "__main__":
    main(journey)
