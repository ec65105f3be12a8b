#!/usr/bin/env python3
"""The desktop session ends (SIGTERM) while a window is open over the main window: the edit window with
a rename typed and not saved, the session editor, the report window, the preview with page setup over
it, About with its information window, the help. Each time the windows close from the top down, each
asking what its close box asks, and the program ends whole with code 0: a rename answered Yes is saved,
the database is compacted with its backup beside it. A rename answered with Escape keeps the edit window
open, and the program goes on until the user ends it."""

import os
import signal

from desktop import (ABOUT, EDIT, HELP, INFORMATION, MAIN, PAGE_SETUP,
                     PREVIEW, REPORT, SESSION_EDIT, Desktop, Program, check, generate_database, main, query, step)

ALTERED = r"^Database Alteration$"


def journey(args):
    with Desktop("ending") as desktop:
        db = os.path.join(desktop.home, "ending.mdb")
        backup = os.path.join(desktop.home, "ending.bak")
        generate_database(args.generate, db, 3, 6, 40)
        first_project = query(db, "SELECT ProjectNo FROM Projects ORDER BY ProjectNo LIMIT 1")[0][0]
        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": db}})

        def open_windows(*steps):
            """Starts the program and opens windows: (menu keys, caption) pairs, or (keys, caption) where
            the keys are pressed in the window with the keyboard."""
            program.start()
            for kind, keys, caption in steps:
                if kind == "menu":
                    program.menu(*keys)
                else:
                    desktop.key(*keys)
                program.wait_active(caption)

        def rename(text):
            desktop.key("alt+p", "Tab", "Tab")  # the first project's title, all of it selected
            desktop.type(text)

        def end_session():
            step("the desktop session ends: SIGTERM")
            program.process.send_signal(signal.SIGTERM)

        def title():
            return query(db, "SELECT ProjTitle FROM Projects WHERE ProjectNo = ?", first_project)[0][0]

        step("the edit window with a rename typed: Yes saves it, then the program ends")
        open_windows(("menu", ("alt+e", "e"), EDIT))
        rename("Saved as the session ended")
        end_session()
        program.wait_active(ALTERED)
        desktop.key("alt+y")
        program.wait_exit()
        check(title() == "Saved as the session ended", f"the rename answered Yes was saved ('{title()}')")
        check(os.path.exists(backup), "the database was compacted with its backup beside it")

        step("the edit window with a rename typed: Escape keeps it open, the program goes on")
        open_windows(("menu", ("alt+e", "e"), EDIT))
        rename("Kept on the row")
        end_session()
        program.wait_active(ALTERED)
        desktop.key("Escape")
        program.expect_windows(EDIT)
        program.wait_active(EDIT)
        check(program.running(), "the program goes on after the ending was refused")
        program.find(EDIT).close_box()
        program.wait_active(ALTERED)
        desktop.key("alt+y")
        program.wait_active(MAIN)
        program.find(MAIN).close_box()
        program.wait_exit()
        check(title() == "Kept on the row", f"the rename kept on the row was saved at the end ('{title()}')")

        for what, windows in (
            ("the session editor over the edit window",
             [("menu", ("alt+e", "e"), EDIT), ("keys", ("alt+s",), EDIT), ("keys", ("alt+e",), SESSION_EDIT)]),
            ("the report window", [("menu", ("alt+f", "r"), REPORT)]),
            ("page setup over the preview",
             [("menu", ("alt+f", "r"), REPORT), ("menu", ("alt+f", "p"), PREVIEW),
              ("menu", ("alt+f", "a"), PAGE_SETUP)]),
            ("the information window over About",
             [("menu", ("alt+h", "a"), ABOUT), ("keys", ("Tab", "space"), INFORMATION)]),
            ("the help", [("menu", ("alt+h", "h"), HELP)]),
        ):
            step(f"{what}: the program ends whole")
            os.remove(backup)
            open_windows(*windows)
            end_session()
            program.wait_exit()
            check(os.path.exists(backup), f"with {what} open the database was compacted")


if __name__ == "__main__":
    main(journey)
