#!/usr/bin/env python3
"""One log on two computers: the laptop's safe copy lies in the synced folder, and the desktop merges it
through File > Import.... The session only the laptop has is added; a session both hold that ends
otherwise on the laptop is listed, and Alt+T takes the laptop's ending for it. The laptop's file is only
read: it stays byte for byte as it was."""

import os
import shutil
import sqlite3

from desktop import Desktop, Program, check, generate_database, main, query, step

LAPTOP_TEXT = "Finished on the laptop"
ONLY_THERE = "Logged only on the laptop"


def journey(args):
    with Desktop("merge") as desktop:
        db = os.path.join(desktop.home, "work.mdb")
        generate_database(args.generate, db, 2, 3, 30)
        synced = os.path.join(desktop.home, "Sync")
        os.makedirs(synced)
        laptop = os.path.join(synced, "work (laptop).mdb")
        shutil.copyfile(db, laptop)
        step("on the laptop, the first session was ended otherwise and one more was logged")
        other = sqlite3.connect(laptop)
        first = other.execute("SELECT min(SessionNo) FROM Sessions").fetchone()[0]
        other.execute("UPDATE Sessions SET DateOff = '2039-01-01 10:00:00', Memo = ? WHERE SessionNo = ?",
                      (LAPTOP_TEXT, first))
        other.execute("INSERT INTO Sessions (SessProj, DateOn, DateOff, Memo) SELECT SessProj, "
                      "'2039-02-02 09:00:00', '2039-02-02 10:30:00', ? FROM Sessions WHERE SessionNo = ?",
                      (ONLY_THERE, first))
        other.commit()
        other.execute("PRAGMA journal_mode = DELETE")
        other.close()
        with open(laptop, "rb") as f:
            laptop_bytes = f.read()
        sessions = query(db, "SELECT count(*) FROM Sessions")[0][0]

        program = Program(desktop, args.bin)
        program.write_settings({"Start Up": {"Current Database": db}})
        program.start(r"^Horolan: .* \(not logging\)")
        step("File > Import..., the laptop's copy chosen")
        program.menu("alt+f", "i")
        program.through_file_dialog(r"^Import$", laptop)
        window = program.wait_active(r"^Horolan Import$")
        desktop.key("alt+t")  # the laptop's ending for the session that ends otherwise here
        desktop.key("alt+i")
        program.wait_box_after(window, r"^Horolan Import$")  # it says what was imported
        desktop.key("Return")
        program.wait_active(r"^Horolan: ")
        desktop.key("alt+x")
        program.wait_exit()

        check(query(db, "SELECT count(*) FROM Sessions")[0][0] == sessions + 1, "one session was added")
        check(query(db, "SELECT count(*) FROM Sessions WHERE Memo = ?", ONLY_THERE)[0][0] == 1,
              "the session only the laptop had is here")
        check(query(db, "SELECT DateOff, Memo FROM Sessions WHERE SessionNo = ?", first) ==
              [("2039-01-01 10:00:00", LAPTOP_TEXT)], "the laptop's ending was taken, as chosen")
        with open(laptop, "rb") as f:
            check(f.read() == laptop_bytes, "the laptop's file is as it was, byte for byte")
        check(sorted(os.listdir(synced)) == ["work (laptop).mdb"], "nothing was left beside it")


if __name__ == "__main__":
    main(journey)
