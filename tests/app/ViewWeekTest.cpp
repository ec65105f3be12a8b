/*
 * Checks how the week overview opens from the main window. Its menu entry and its toolbar action
 * both open it as a scripted modal window, whether logging or not. With no database open, the
 * entry shows a message and the button is disabled.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include "MainWindowHarness.h"
#include "overview/frmWeek.h"

namespace {
// The text the menu entry shows under the "Horolan Week" title when no database is open.
const QString NoDatabase =
    QStringLiteral("No database is open. Open a database or create a new one from the File menu first.");
}  // namespace

// The overview reads and writes nothing, and counts the running session: it opens while logging
// too, modal over the main window, which stays in view.
TEST(ViewWeek, TheMenuEntryAndItsButtonOpenTheOverviewAlsoWhileLogging) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    MakeStandardDatabase(path);
    frmMain& w = h.LoadWith(path);
    w.show();
    for (const bool logging : {false, true}) {
        h.State.IsLogging = logging;
        for (const char* command : {"mnuViewWeek", "dbWeek"}) {
            SCOPED_TRACE(command);
            bool mainShown = false;
            // The scripted handler runs while the overview is modal: it records whether the main
            // window is still visible, then clicks Close so that trigger returns.
            h.Script.ExpectModal(QStringLiteral("frmWeek"), [&](QWidget& window) {
                window.show();
                mainShown = w.isVisible();
                EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Horolan Week")));
                window.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            });
            QAction* action = w.findChild<QAction*>(QLatin1String(command));
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(action->isEnabled());
            action->trigger();
            EXPECT_TRUE(mainShown);
            EXPECT_TRUE(h.Script.Finished());
        }
    }
    // Sets the state back to not logging after the test set it directly on the state.
    h.State.IsLogging = false;
}

TEST(ViewWeek, WithNoDatabaseTheMenuEntrySaysSoAndTheButtonIsOff) {
    MainWindowHarness h;
    frmMain& w = h.Load();
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("dbWeek"))->isEnabled());
    // The box has to be scripted before the trigger; the disabled button is only checked here and
    // is never triggered.
    h.Script.ExpectMsgBox(NoDatabase, QStringLiteral("Horolan Week"), MsgIcon::Exclamation, MsgButtons::OK);
    w.findChild<QAction*>(QStringLiteral("mnuViewWeek"))->trigger();
}
