#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>

#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "core/DateFormat.h"
#include "desktop/TrayIcon.h"
#include "desktop/frmOptions.h"
#include "kit/PanelLabel.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

const QString kExitQuestion = QStringLiteral(
    "A session is currently logging. Press Yes to exit without logging out. Press No to logout and "
    "then exit. Press Cancel to return to Horolan");

QImage Picture(const QIcon& icon) {
    return icon.pixmap(QSize(32, 32)).toImage();
}

class Tray : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = h_.Path(QStringLiteral("work.mdb"));
        db_ = MakeStandardDatabase(path_);
        h_.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
        h_.Time.Set(DateTime::FromParts(2026, 3, 2, 9, 15, 0));
    }

    TrayIcon& Load(const QString& path) {
        h_.LoadWith(path);
        tray_ = std::make_unique<TrayIcon>(h_.Main(), h_.Logger, h_.State);
        return *tray_;
    }
    TrayIcon& Load() { return Load(path_); }
    bool ShowsLogging() const { return Picture(tray_->Icon->icon()) == Picture(TrayIcon::LoggingIcon()); }
    bool ShowsNotLogging() const {
        return Picture(tray_->Icon->icon()) == Picture(TrayIcon::NotLoggingIcon());
    }
    qint64 Sessions() const { return h_.State.SessionsRS->RecordCount(); }

    MainWindowHarness h_;
    std::unique_ptr<TrayIcon> tray_;
    QString path_;
    StandardDatabase db_;
};

}  // namespace

TEST_F(Tray, LogsInAndOutAsTheTogglesDoesAndShowsItInIconToolTipAndMenu) {
    TrayIcon& tray = Load();
    frmMain& w = h_.Main();
    ASSERT_NE(Picture(TrayIcon::LoggingIcon()), Picture(TrayIcon::NotLoggingIcon()));
    EXPECT_TRUE(ShowsNotLogging());
    EXPECT_EQ(tray.Icon->toolTip(), QStringLiteral("Horolan: Garden (not logging)"));
    EXPECT_EQ(tray.trayLogIn->text(), QStringLiteral("&Log In"));
    EXPECT_EQ(tray.trayProject->text(), QStringLiteral("Project: Garden"));
    EXPECT_FALSE(tray.trayProject->isEnabled());
    EXPECT_EQ(tray.Menu->actions().size(), 6);  // two separators among the four entries

    tray.trayLogIn->trigger();
    ASSERT_TRUE(h_.State.IsLogging);
    EXPECT_TRUE(w.comLogIn->isChecked());
    EXPECT_EQ(Sessions(), 3);
    EXPECT_TRUE(ShowsLogging());
    EXPECT_EQ(tray.Icon->toolTip(), QStringLiteral("Horolan: logging Garden for 00:00"));
    EXPECT_EQ(tray.trayLogIn->text(), QStringLiteral("&Log Out"));

    // The tool tip follows the window's tick and the project chosen in the window.
    h_.Time.Advance(21 * 60);
    w.Timer1_Timer();
    EXPECT_EQ(tray.Icon->toolTip(), QStringLiteral("Horolan: logging Garden for 00:21"));
    w.ProjectList->setCurrentIndex(w.ProjectList->findText(QStringLiteral("Shed")));
    w.projectlist_Click();
    EXPECT_EQ(tray.Icon->toolTip(), QStringLiteral("Horolan: logging Shed for 00:21"));
    EXPECT_EQ(tray.trayProject->text(), QStringLiteral("Project: Shed"));

    tray.trayLogIn->trigger();
    EXPECT_FALSE(h_.State.IsLogging);
    EXPECT_FALSE(w.comLogIn->isChecked());
    EXPECT_EQ(w.DateOff->text(), ShortDateTimeText(DateTime::FromParts(2026, 3, 2, 9, 36, 0)));
    EXPECT_TRUE(ShowsNotLogging());
    EXPECT_EQ(tray.Icon->toolTip(), QStringLiteral("Horolan: Shed (not logging)"));
    EXPECT_EQ(tray.trayLogIn->text(), QStringLiteral("&Log In"));
    EXPECT_TRUE(h_.Script.Calls().empty());
}

TEST_F(Tray, LogInTellsWhatTheToggleTellsAndWithoutADatabaseIsNotOffered) {
    const QString empty = h_.Path(QStringLiteral("empty.mdb"));
    {
        FixtureBuilder fixture(empty);
        fixture.Close();
    }
    TrayIcon& tray = Load(empty);
    h_.Script.ExpectMsgBox(QStringLiteral("No Project Selected"), QStringLiteral("Log In"),
                           MsgIcon::Exclamation, MsgButtons::OK);
    tray.trayLogIn->trigger();
    EXPECT_FALSE(h_.State.IsLogging);
    EXPECT_FALSE(h_.Main().comLogIn->isChecked());
    EXPECT_TRUE(ShowsNotLogging());
    EXPECT_EQ(tray.trayProject->text(), QStringLiteral("No Projects in Database."));

    // No database: the window's toggle is off, and so is the tray's entry.
    MainWindowHarness bare;
    bare.Load();
    TrayIcon none(bare.Main(), bare.Logger, bare.State);
    EXPECT_FALSE(none.trayLogIn->isEnabled());
    EXPECT_EQ(none.Icon->toolTip(), QStringLiteral("Horolan: No current database"));
    EXPECT_EQ(none.trayProject->text(), QStringLiteral("No current database"));
    none.trayLogIn->trigger();
    EXPECT_FALSE(bare.State.IsLogging);
}

TEST_F(Tray, ExitAsksAsTheWindowsExitDoes) {
    const struct {
        MsgResult answer;
        bool closed;
        bool logging;
    } cases[] = {
        {MsgResult::Cancel, false, true}, {MsgResult::No, true, false}, {MsgResult::Yes, true, true}};
    for (const auto& c : cases) {
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        frmMain& w = h.LoadWith(path);
        w.show();
        TrayIcon tray(w, h.Logger, h.State);
        tray.trayLogIn->trigger();
        ASSERT_TRUE(h.State.IsLogging);
        h.Script.ExpectMsgBox(kExitQuestion, QStringLiteral("Horolan"), MsgIcon::Exclamation,
                              MsgButtons::YesNoCancel, c.answer);
        tray.trayExit->trigger();
        EXPECT_EQ(w.isVisible(), !c.closed) << MsgResultName(c.answer).toStdString();
        EXPECT_EQ(h.Setting(S::Operation, S::Logging),
                  c.logging ? QStringLiteral("True") : QStringLiteral("False"))
            << MsgResultName(c.answer).toStdString();
    }
    // Not logging: no question.
    frmMain& w = h_.LoadWith(path_);
    w.show();
    TrayIcon tray(w, h_.Logger, h_.State);
    tray.trayExit->trigger();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Tray, ShowHorolanAndAClickOnTheIconBringTheMainWindowBack) {
    TrayIcon& tray = Load();
    frmMain& w = h_.Main();
    for (const bool click : {false, true}) {
        w.showMinimized();
        ASSERT_TRUE(w.isMinimized());
        if (click) {
            emit tray.Icon->activated(QSystemTrayIcon::Trigger);
        } else {
            tray.trayShow->trigger();
        }
        EXPECT_FALSE(w.isMinimized()) << click;
        EXPECT_TRUE(w.isVisible()) << click;
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w, 2000)) << click;
    }
    // A click on the icon with its other buttons (the menu's) leaves the window as it is.
    w.showMinimized();
    emit tray.Icon->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(w.isMinimized());
}

// While another window waits for an answer (the edit window hides the main one), Show Horolan
// brings that window forward, and logging in or exiting from the tray is not offered.
TEST_F(Tray, WhileTheEditWindowIsOpenShowHorolanBringsItForward) {
    TrayIcon& tray = Load();
    frmMain& w = h_.Main();
    w.show();
    bool driven = false;
    h_.Script.ExpectModal(QStringLiteral("editForm"), [&](QWidget& edit) {
        // Shown as the program shows a modal window.
        edit.setWindowModality(Qt::ApplicationModal);
        edit.show();
        ASSERT_FALSE(w.isVisible());
        edit.showMinimized();
        emit tray.Menu->aboutToShow();
        EXPECT_FALSE(tray.trayLogIn->isEnabled());
        EXPECT_FALSE(tray.trayExit->isEnabled());
        EXPECT_TRUE(tray.trayShow->isEnabled());
        tray.trayShow->trigger();
        EXPECT_FALSE(edit.isMinimized());
        EXPECT_TRUE(edit.isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&edit, 2000));
        EXPECT_FALSE(w.isVisible());
        // Reached by other means (a desktop's menu that was open already), the entries only bring
        // the edit window forward.
        tray.trayLogIn->trigger();
        tray.trayExit->trigger();
        EXPECT_FALSE(h_.State.IsLogging);
        EXPECT_TRUE(edit.isVisible());
        driven = true;
        edit.close();
    });
    w.dbEdit->trigger();
    EXPECT_TRUE(driven);
    EXPECT_TRUE(w.isVisible());
    emit tray.Menu->aboutToShow();
    EXPECT_TRUE(tray.trayLogIn->isEnabled());
    EXPECT_TRUE(tray.trayExit->isEnabled());
}

// Over a window that leaves the logging free (Options), the menu logs in and out as the window's
// toggle does; over any other waiting window (a question, whose answer may be part of a log-in under
// way) Log In is not offered and only brings that window forward.
TEST_F(Tray, OverOptionsTheMenuLogsInAndOutAndOverAnyOtherWaitingWindowItWaits) {
    TrayIcon& tray = Load();
    frmMain& w = h_.Main();
    w.show();
    const qint64 before = Sessions();
    const struct {
        bool options;
        bool offered;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        std::unique_ptr<QWidget> waiting;
        if (c.options) {
            waiting = std::make_unique<frmOptions>(h_.Settings, QString(), &w);
        } else {
            waiting = std::make_unique<QDialog>(&w);
        }
        // Shown as the program shows a window it waits on.
        waiting->setWindowModality(Qt::ApplicationModal);
        waiting->show();
        emit tray.Menu->aboutToShow();
        EXPECT_EQ(tray.trayLogIn->isEnabled(), c.offered) << c.options;
        EXPECT_FALSE(tray.trayExit->isEnabled()) << c.options;
        tray.trayLogIn->trigger();
        EXPECT_EQ(h_.State.IsLogging, c.offered) << c.options;
        EXPECT_EQ(tray.trayLogIn->text(), c.offered ? QStringLiteral("&Log Out") : QStringLiteral("&Log In"))
            << c.options;
        tray.trayLogIn->trigger();
        EXPECT_FALSE(h_.State.IsLogging) << c.options;
        EXPECT_TRUE(waiting->isVisible()) << c.options;
        waiting->close();
    }
    EXPECT_EQ(Sessions(), before + 1);  // the one logged over Options
}
