#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "MainWindowHarness.h"

// Alt+L presses the Log In toggle from wherever the keyboard is in the main window: once to log in,
// again to log out.
TEST(AccessKeys, AltLLogsInAndOut) {
    MainWindowHarness h;
    MakeStandardDatabase(h.Path(QStringLiteral("work.mdb")));
    frmMain& main = h.LoadWith(h.Path(QStringLiteral("work.mdb")));
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    for (const bool logging : {true, false}) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_L, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return h.State.IsLogging == logging; }, 2000)) << logging;
        EXPECT_EQ(main.comLogIn->isChecked(), logging);
    }
}
