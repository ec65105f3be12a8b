"""The layer check on small source trees: it passes a tree that keeps the rules and names each include
that breaks one."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

# A tree that keeps every rule: each folder includes only its own and lower ones; the main window
# includes the windows it opens; frmSplash.cpp belongs to frmSplash.h.
GOOD = {
    "core/Clock.h": "",
    "db/Database.h": '#include "core/Clock.h"\n',
    "kit/WindowContext.h": "",
    "kit/AppState.h": '#include "db/Database.h"\n',
    "kit/AppState.cpp": '#include "AppState.h"\n#include <QString>\n',
    "help/HelpCommands.h": '#include "kit/WindowContext.h"\n',
    "help/frmSplash.h": '#include "kit/AppState.h"\n',
    "help/frmSplashText.cpp": '#include "help/frmSplash.h"\n',
    "report/frmReport.h": '#include "kit/WindowContext.h"\n',
    "report/frmReport.cpp": '#include "report/frmReport.h"\n#include "help/HelpCommands.h"\n',
    "report/frmPreview.h": "",
    "report/frmPreview.cpp": '#include "report/frmPreview.h"\n#include "report/frmReport.h"\n',
    "app/frmMain.h": '#include "kit/WindowContext.h"\n',
    "app/frmMainCommands.cpp": '#include "app/frmMain.h"\n#include "report/frmReport.h"\n#include "help/frmSplash.h"\n',
}


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for name, text in tree.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        done = subprocess.run(
            [sys.executable, SCRIPT, "--root", root, "--strict"], capture_output=True, text=True, check=False
        )
        return done.returncode, done.stdout + done.stderr


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        code, output = run(GOOD)
        self.assertEqual(code, 0, output)
        self.assertIn("every arrow points down", output)

    def test_each_broken_rule_fails_and_is_named(self):
        cases = [
            # (what, files changed or added, words the message must hold)
            ("the kit includes a window", {"kit/AppState.cpp": '#include "AppState.h"\n#include "report/frmReport.h"\n'},
             ["src/kit/AppState.cpp:2 includes report/frmReport.h", "kit lies below report"]),
            ("a window includes the main window", {"help/frmSplashText.cpp": '#include "app/frmMain.h"\n'},
             ["src/help/frmSplashText.cpp:1 includes app/frmMain.h", "help lies below app"]),
            ("the store includes the kit", {"db/Database.h": '#include "kit/AppState.h"\n'},
             ["src/db/Database.h:1 includes kit/AppState.h", "db lies below kit"]),
            ("two windows include each other",
             {"report/frmReport.h": '#include "report/frmPreview.h"\n#include "kit/WindowContext.h"\n'},
             ["the classes report/frmPreview, report/frmReport include each other"]),
            ("a circle through a class's other source file",
             {"report/frmReport.cpp": '#include "report/frmReport.h"\n#include "app/frmMain.h"\n',
              "app/frmMainCommands.cpp": '#include "report/frmReport.h"\n'},
             ["report lies below app"]),
            ("two window folders include each other",
             {"help/frmSplashText.cpp": '#include "help/frmSplash.h"\n#include "report/frmPreview.h"\n'},
             ["the folders help, report include each other"]),
            ("a folder with no place", {"extra/Thing.h": '#include "core/Clock.h"\n'},
             ["src/extra is no layer"]),
            ("an upward include in angle brackets", {"db/Database.h": '#include <kit/AppState.h>\n'},
             ["src/db/Database.h:1 includes kit/AppState.h", "db lies below kit"]),
            ("an upward include through ..", {"db/Database.h": '#include "../app/frmMain.h"\n'},
             ["src/db/Database.h:1 includes ../app/frmMain.h", "db lies below app"]),
            ("an upward include through .. inside a path", {"db/Database.h": '#include "db/../app/frmMain.h"\n'},
             ["src/db/Database.h:1 includes db/../app/frmMain.h", "db lies below app"]),
            ("two classes of one folder include each other through a class's other source file",
             {"report/frmReportPrint.cpp": '#include "report/frmReport.h"\n#include "report/frmPreview.h"\n',
              "report/frmPreview.h": '#include "report/frmReport.h"\n'},
             ["the classes report/frmPreview, report/frmReport include each other"]),
        ]
        for what, changes, words in cases:
            with self.subTest(what):
                tree = dict(GOOD)
                tree.update(changes)
                code, output = run(tree)
                self.assertEqual(code, 1, output)
                for word in words:
                    self.assertIn(word, output)


if __name__ == "__main__":
    unittest.main()
