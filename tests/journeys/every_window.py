#!/usr/bin/env python3
"""Every window opened and closed by each of its ways (its button or menu entry, its close box, Escape
where Escape closes it), and minimised and restored, coming back as it was: the main window, the edit
window, the session editor, the report window, the preview, page setup, About with its information
window, and the help; F1 opens the help from each of them. After every step the windows that should be on screen are, and the program is never left
running without a window the user can reach."""

import os
import time

from desktop import (ABOUT, EDIT, HELP, INFORMATION, MAIN, PAGE_SETUP,
                     PREVIEW, REPORT, SESSION_EDIT, Desktop, Program, check, fail, generate_database, main, query, step, wait_until)

RENAMED = "Renamed while minimised"


class Tour:
    def __init__(self, desktop, program):
        self.desktop = desktop
        self.program = program

    def shown(self, *captions):
        """Exactly these windows on screen, the first with the keyboard."""
        self.program.expect_windows(*captions)
        self.program.wait_active(captions[0])

    def close_box(self, caption):
        self.program.find(caption).close_box()

    def minimise_and_restore(self, caption, *under):
        """The window's minimise box; the program keeps a window the user can reach; restored as a
        task bar does it, the window comes back with the same windows around it."""
        window = self.program.find(caption)
        window.minimise_box()
        wait_until(f"'{window.caption}' to be minimised",
                   lambda: window.iconic() or not self.program.find(caption), describe=self.program.describe)
        if not window.iconic():
            fail(f"minimising closed '{window.caption}'; {self.program.describe()}")
        check(self.program.running() and self.program.has_reachable_window(),
              f"with '{window.caption}' minimised the program has a window the user can reach")
        step(f"restore '{window.caption}'")
        self.desktop.x("xdotool", "windowactivate", str(window.id), check=False)
        self.shown(caption, *under)


def journey(args):
    with Desktop("every-window") as desktop:
        db = os.path.join(desktop.home, "windows.mdb")
        generate_database(args.generate, db, 3, 6, 40)
        first_project = query(db, "SELECT ProjectNo FROM Projects ORDER BY ProjectNo LIMIT 1")[0][0]
        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": db}})
        tour = Tour(desktop, program)
        program.start()
        tour.shown(MAIN)
        tour.minimise_and_restore(MAIN)

        step("the edit window: Exit Editing, the close box, minimise with a rename typed")
        for close in ("button", "close box", "minimise"):
            program.menu("alt+e", "e")
            tour.shown(EDIT)
            if close == "button":
                desktop.key("alt+x")
            elif close == "close box":
                tour.close_box(EDIT)
            else:
                desktop.key("alt+p", "Tab", "Tab")  # the first project's title, all of it selected
                desktop.type(RENAMED)
                tour.minimise_and_restore(EDIT)
                desktop.key("Return")
                tour.shown(r"^Data Update$", EDIT)
                desktop.key("alt+y")
                tour.shown(EDIT)
                desktop.key("alt+c", "alt+x")
            tour.shown(MAIN)

        step("the session editor: Cancel, Accept Changes, the close box, Escape, minimise")
        program.menu("alt+e", "e")
        tour.shown(EDIT)
        desktop.key("alt+s")
        for close in ("Cancel", "Accept Changes", "close box", "Escape", "minimise"):
            desktop.key("alt+e")
            tour.shown(SESSION_EDIT, EDIT)
            if close == "Cancel":
                desktop.key("shift+Tab", "space")  # from the project box back to the last button
            elif close == "Accept Changes":
                desktop.key("shift+Tab", "shift+Tab", "space")
            elif close == "close box":
                tour.close_box(SESSION_EDIT)
            elif close == "Escape":
                desktop.key("Escape")
            else:
                tour.minimise_and_restore(SESSION_EDIT, EDIT)
                desktop.key("Escape")
            tour.shown(EDIT)
        desktop.key("alt+x")
        tour.shown(MAIN)

        step("the report window: Exit Reports, File > Exit, the close box, Escape, minimise")
        for close in ("button", "menu", "close box", "Escape", "minimise"):
            program.menu("alt+f", "r")
            tour.shown(REPORT)
            if close == "button":
                desktop.key("alt+x")
            elif close == "menu":
                program.menu("alt+f", "e")
            elif close == "close box":
                tour.close_box(REPORT)
            elif close == "Escape":
                desktop.key("Escape")
            else:
                tour.minimise_and_restore(REPORT)
                desktop.key("alt+x")
            tour.shown(MAIN)

        step("the preview: Exit Preview, File > Exit, the close box, Escape, minimise")
        program.menu("alt+f", "r")
        tour.shown(REPORT)
        for close in ("button", "menu", "close box", "Escape", "minimise"):
            program.menu("alt+f", "p")
            tour.shown(PREVIEW)
            if close == "button":
                desktop.key("alt+e")
            elif close == "menu":
                program.menu("alt+f", "e")
            elif close == "close box":
                tour.close_box(PREVIEW)
            elif close == "Escape":
                desktop.key("Escape")
            else:
                tour.minimise_and_restore(PREVIEW)
                desktop.key("alt+e")
            tour.shown(REPORT)

        step("page setup: Close, the close box, Escape (which it ignores), minimise")
        program.menu("alt+f", "p")
        tour.shown(PREVIEW)
        for close in ("button", "close box", "Escape", "minimise"):
            program.menu("alt+f", "a")
            tour.shown(PAGE_SETUP, PREVIEW)
            if close == "button":
                setup = program.find(PAGE_SETUP)
                # Its table of places: the form 5280 twips wide, Close at 3480, 2190 (1680 x 405); the
                # window's height is the button's bottom and a margin of 180.
                desktop.click(setup.x + round(setup.width * (3480 + 840) / 5280),
                              setup.y + round(setup.height * (2190 + 202) / (2190 + 405 + 180)))
            elif close == "close box":
                tour.close_box(PAGE_SETUP)
            elif close == "Escape":
                desktop.key("Escape")
                time.sleep(0.5)
                tour.shown(PAGE_SETUP, PREVIEW)
                tour.close_box(PAGE_SETUP)
            else:
                tour.minimise_and_restore(PAGE_SETUP, PREVIEW)
                tour.close_box(PAGE_SETUP)
            desktop.park_pointer()
            tour.shown(PREVIEW)
        desktop.key("alt+e")
        tour.shown(REPORT)
        desktop.key("alt+x")
        tour.shown(MAIN)

        step("About and its information window: OK and Escape")
        for close in ("button", "Escape"):
            program.menu("alt+h", "a")
            tour.shown(ABOUT, MAIN)
            desktop.key("Tab")  # from OK to Information
            desktop.key("space")
            tour.shown(INFORMATION, ABOUT, MAIN)
            desktop.key("Return" if close == "button" else "Escape")
            tour.shown(ABOUT, MAIN)
            desktop.key("Tab", "space" if close == "button" else "Escape")  # back to OK
            tour.shown(MAIN)

        step("F1 opens the help from every window; Escape closes the help and the window is as it was")

        def help_from(*windows):
            desktop.key("F1")
            tour.shown(HELP, *windows)
            desktop.key("Escape")
            tour.shown(*windows)

        help_from(MAIN)
        program.menu("alt+e", "e")
        tour.shown(EDIT)
        help_from(EDIT)
        desktop.key("alt+s", "alt+e")
        tour.shown(SESSION_EDIT, EDIT)
        help_from(SESSION_EDIT, EDIT)
        desktop.key("Escape")
        tour.shown(EDIT)
        desktop.key("alt+x")
        tour.shown(MAIN)
        program.menu("alt+f", "r")
        tour.shown(REPORT)
        help_from(REPORT)
        program.menu("alt+f", "p")
        tour.shown(PREVIEW)
        help_from(PREVIEW)
        program.menu("alt+f", "a")
        tour.shown(PAGE_SETUP, PREVIEW)
        help_from(PAGE_SETUP, PREVIEW)
        tour.close_box(PAGE_SETUP)
        desktop.park_pointer()
        tour.shown(PREVIEW)
        desktop.key("alt+e")
        tour.shown(REPORT)
        desktop.key("alt+x")
        tour.shown(MAIN)
        program.menu("alt+h", "a")
        tour.shown(ABOUT, MAIN)
        help_from(ABOUT, MAIN)
        desktop.key("Tab", "space")
        tour.shown(INFORMATION, ABOUT, MAIN)
        help_from(INFORMATION, ABOUT, MAIN)
        desktop.key("Escape")
        tour.shown(ABOUT, MAIN)
        desktop.key("Tab", "Escape")
        tour.shown(MAIN)

        step("the help: the close box, Escape, minimise")
        for close in ("close box", "Escape", "minimise"):
            program.menu("alt+h", "h")
            tour.shown(HELP, MAIN)
            if close == "close box":
                tour.close_box(HELP)
            elif close == "Escape":
                desktop.key("Escape")
            else:
                tour.minimise_and_restore(HELP, MAIN)
                tour.close_box(HELP)
            tour.shown(MAIN)

        step("the main window's close box ends the program")
        tour.close_box(MAIN)
        program.wait_exit()
        title = query(db, "SELECT ProjTitle FROM Projects WHERE ProjectNo = ?", first_project)[0][0]
        check(title == RENAMED, f"the rename typed before minimising was kept and saved ('{title}')")


if __name__ == "__main__":
    main(journey)
