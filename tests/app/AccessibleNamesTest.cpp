#include <gtest/gtest.h>

#include "AccessibleTree.h"
#include "MainWindowHarness.h"

// Every control of the main window has a name a screen reader says.
TEST(AccessibleNames, TheMainWindow) {
    MainWindowHarness h;
    frmMain& main = h.Load();
    main.show();
    ExpectEveryControlNamed(&main, "main window", QAccessible::Window);
}
