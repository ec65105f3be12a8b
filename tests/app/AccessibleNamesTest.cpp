#include <gtest/gtest.h>

#include "AccessibleTree.h"
#include "MainWindowHarness.h"

#include <QPlainTextEdit>
#include <QToolButton>

// Every control of the main window has a name a screen reader says.
TEST(AccessibleNames, TheMainWindow) {
    MainWindowHarness h;
    frmMain& main = h.Load();
    main.show();
    ExpectEveryControlNamed(&main, "main window", QAccessible::Window);
}

// Read-only, the session description still takes the keyboard's cursor, so its focus shows and its
// text can be read line by line; while logging it takes typing.
TEST(AccessibleNames, TheReadOnlyDescriptionShowsWhereTheKeyboardIs) {
    MainWindowHarness h;
    MakeStandardDatabase(h.Path(QStringLiteral("work.mdb")));
    frmMain& main = h.LoadWith(h.Path(QStringLiteral("work.mdb")));
    const auto readable = [&] {
        return main.SessionDescription->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard);
    };
    ASSERT_TRUE(main.SessionDescription->isReadOnly());
    EXPECT_TRUE(readable());
    main.comLogIn->click();
    ASSERT_FALSE(main.SessionDescription->isReadOnly());
    EXPECT_TRUE(main.SessionDescription->textInteractionFlags().testFlag(Qt::TextEditable));
    main.comLogIn->click();
    ASSERT_TRUE(main.SessionDescription->isReadOnly());
    EXPECT_TRUE(readable());
}
