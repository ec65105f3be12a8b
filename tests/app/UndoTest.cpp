#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "MainWindowHarness.h"
#include "core/DateFormat.h"
#include "db/Catalogue.h"
#include "db/SessionLog.h"
#include "db/UndoJournal.h"
#include "db/Workspace.h"
#include "kit/PanelLabel.h"
#include "kit/SettingNames.h"
#include "kit/UndoCommands.h"

namespace S = SettingNames;

namespace {

const DateTime kNine = DateTime::FromParts(2026, 3, 2, 9, 15, 0);

// A running session added as no step of the journal makes it; its number.
qint64 FixtureAdd(Database& db, qint64 project, DateTime on) {
    auto sessions = db.OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
    sessions->AddNew();
    sessions->SetField(QStringLiteral("SessProj"), project);
    sessions->SetField(QStringLiteral("DateOn"), on);
    sessions->Update();
    return sessions->LastModified();
}

class Undo : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = h_.Path(QStringLiteral("work.mdb"));
        db_ = MakeStandardDatabase(path_);
        h_.Settings.Write(S::StartUp, S::Project, QStringLiteral("Garden"));
        h_.Time.Set(kNine);
    }

    frmMain& Load() { return h_.LoadWith(path_); }
    QToolButton* Toggle() { return h_.Child<QToolButton>("comLogIn"); }
    QPlainTextEdit* Description() { return h_.Child<QPlainTextEdit>("SessionDescription"); }
    QAction* UndoAction() { return h_.Child<QAction>("mnuEditUndo"); }
    QAction* RedoAction() { return h_.Child<QAction>("mnuEditRedo"); }
    qint64 LoggedSession() const { return h_.Settings.ReadInt32(S::Operation, S::Session, 0); }
    void Type(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(Description(), c.toLatin1());
        }
    }
    // The session's log-off and description as stored; "gone" when it is not there.
    QString Session(qint64 sessionNo) {
        Statement st = h_.State.CurrentDb->SharedConnection()->Prepare(QStringLiteral(
            "SELECT quote(SessProj) || ' ' || DateOn || ' ' || quote(DateOff) || ' ' || quote(Memo) "
            "FROM Sessions WHERE SessionNo = ?1"));
        st.Bind(1, sessionNo);
        return st.Step() ? st.Text(0) : QStringLiteral("gone");
    }

    MainWindowHarness h_;
    QString path_;
    StandardDatabase db_;
};

}  // namespace

// The entries stand first in the Edit menu, named for the step they take back, greyed without one.
TEST_F(Undo, MenuEntriesNameTheStepAndAreGreyedWithoutOne) {
    frmMain& w = Load();
    ASSERT_GE(w.mnuE->actions().size(), 2);
    EXPECT_EQ(w.mnuE->actions().at(0), UndoAction());
    EXPECT_EQ(w.mnuE->actions().at(1), RedoAction());
    EXPECT_EQ(UndoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(RedoAction()->shortcuts(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                              QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    struct Expected {
        QString undo;
        bool undoOn;
        QString redo;
        bool redoOn;
    };
    const auto check = [&](const Expected& e) {
        w.undoCommands->Refresh();
        EXPECT_EQ(UndoAction()->text(), e.undo);
        EXPECT_EQ(UndoAction()->isEnabled(), e.undoOn);
        EXPECT_EQ(RedoAction()->text(), e.redo);
        EXPECT_EQ(RedoAction()->isEnabled(), e.redoOn);
    };
    check({QStringLiteral("&Undo"), false, QStringLiteral("&Redo"), false});
    Catalogue::RenameProject(*h_.State.CurrentDb, db_.Shed, QStringLiteral("Shed & Barn"));
    check({QStringLiteral("&Undo Rename Project \"Shed\" to \"Shed && Barn\""), true, QStringLiteral("&Redo"),
           false});
    UndoAction()->trigger();
    check({QStringLiteral("&Undo"), false,
           QStringLiteral("&Redo Rename Project \"Shed\" to \"Shed && Barn\""), true});
    EXPECT_EQ(ListedProjects(w), QStringList({"Garden", "Shed"}));
}

// Log Out taken back: the same session runs on from its first log-on with its description, as if
// never logged out; done again, it ends where it ended.
TEST_F(Undo, LogOutTakenBackLetsTheSameSessionRunOn) {
    frmMain& w = Load();
    Toggle()->click();
    const qint64 session = LoggedSession();
    Type(QStringLiteral("Dug"));
    h_.Time.Advance(20 * 60);
    Toggle()->click();
    ASSERT_FALSE(h_.State.IsLogging);
    const QString ended = Session(session);
    h_.Time.Advance(60);

    UndoAction()->trigger();  // Ctrl+Z (its keys: MenuEntriesNameTheStepAndAreGreyedWithoutOne)
    EXPECT_TRUE(h_.State.IsLogging);
    EXPECT_TRUE(Toggle()->isChecked());
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("True"));
    EXPECT_EQ(LoggedSession(), session);
    EXPECT_EQ(w.DateOn->text(), ShortDateTimeText(kNine));
    EXPECT_EQ(w.DateOff->text(), QStringLiteral("Click Log Out"));
    EXPECT_EQ(Description()->toPlainText(), QStringLiteral("Dug"));
    EXPECT_FALSE(Description()->isReadOnly());
    EXPECT_EQ(Session(session), QStringLiteral("%1 2026-03-02 09:15:00 NULL 'Dug'").arg(db_.Garden));
    Type(QStringLiteral(" more"));

    RedoAction()->trigger();
    EXPECT_FALSE(h_.State.IsLogging);
    EXPECT_FALSE(Toggle()->isChecked());
    EXPECT_EQ(h_.Setting(S::Operation, S::Logging), QStringLiteral("False"));
    EXPECT_EQ(Session(session),
              QString(ended).replace(QStringLiteral("'Dug'"), QStringLiteral("'Dug more'")));
    EXPECT_TRUE(h_.Script.Calls().empty());
}

// Log In taken back: the session just started goes, with what was typed into it; done again, it
// runs again with that description.
TEST_F(Undo, LogInTakenBackRemovesTheSessionJustStarted) {
    frmMain& w = Load();
    Toggle()->click();
    const qint64 session = LoggedSession();
    Type(QStringLiteral("x"));
    UndoAction()->trigger();
    EXPECT_EQ(Session(session), QStringLiteral("gone"));
    EXPECT_FALSE(h_.State.IsLogging);
    EXPECT_FALSE(Toggle()->isChecked());
    EXPECT_TRUE(Description()->isReadOnly());
    EXPECT_EQ(w.DateOn->text(), QStringLiteral("Click Log In"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Garden (not logging)"));

    RedoAction()->trigger();
    EXPECT_TRUE(h_.State.IsLogging);
    EXPECT_EQ(Description()->toPlainText(), QStringLiteral("x"));
    EXPECT_EQ(Session(session), QStringLiteral("%1 2026-03-02 09:15:00 NULL 'x'").arg(db_.Garden));
}

// The running session moved to another project and back by Undo: the list names its project again.
TEST_F(Undo, MoveOfTheRunningSessionTakenBackNamesItsProjectAgain) {
    frmMain& w = Load();
    Toggle()->click();
    const qint64 session = LoggedSession();
    w.ProjectList->setCurrentIndex(w.ProjectList->findText(QStringLiteral("Shed")));
    w.projectlist_Click();
    ASSERT_EQ(Session(session).section(u' ', 0, 0), QString::number(db_.Shed));
    UndoAction()->trigger();
    EXPECT_EQ(Session(session).section(u' ', 0, 0), QString::number(db_.Garden));
    EXPECT_EQ(w.ProjectList->currentText(), QStringLiteral("Garden"));
    EXPECT_EQ(h_.State.LogProjectNo, db_.Garden);
    EXPECT_TRUE(h_.State.IsLogging);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Horolan: Garden  00:00"));
}

// A step whose rows changed since is refused with the reason, through the dialogs; nothing changes.
TEST_F(Undo, RefusedStepIsToldWithItsReasonAndChangesNothing) {
    Load();
    Catalogue::RenameClient(*h_.State.CurrentDb, db_.Bloggs, QStringLiteral("Bloggs Ltd"));
    h_.State.CurrentDb->Execute(QStringLiteral("UPDATE Clients SET Client = 'Other' WHERE ClientNo = ?1"),
                                {Value(db_.Bloggs)});
    h_.Script.ExpectMsgBox(
        QStringLiteral(
            "Undo Rename Client \"Bloggs\" to \"Bloggs Ltd\" cannot be done: The client \"Bloggs Ltd\" "
            "has been changed or deleted since.\n\nNothing has been changed."),
        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    UndoAction()->trigger();
    EXPECT_EQ(Catalogue::ClientName(*h_.State.CurrentDb, db_.Bloggs), QStringLiteral("Other"));
}

// The settings trim the journal as a database opens; by default every step is kept.
TEST(UndoTrim, OpeningKeepsTheStepsTheSettingsAskFor) {
    struct Case {
        const char* key;  // nothing: no setting
        int value;
        int left;
    };
    const Case cases[] = {{nullptr, 0, 3}, {"Keep Steps", 2, 2}, {"Keep Days", 30, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "default");
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        {
            auto db = Workspace::OpenDatabase(path);
            for (const char* name : {"One", "Two", "Three"}) {
                Catalogue::AddClient(*db, QString::fromUtf8(name));
            }
            // The first two were made long before the day the window opens on.
            db->SharedConnection()->Exec(
                "UPDATE UndoSteps SET Taken = '2025-01-01 09:00:00' WHERE StepNo < 3");
        }
        if (c.key) {
            h.Settings.Write(S::Undo, QString::fromUtf8(c.key), QString::number(c.value));
        }
        h.Time.Set(kNine);
        h.LoadWith(path);
        Statement st =
            h.State.CurrentDb->SharedConnection()->Prepare(std::string("SELECT count(*) FROM UndoSteps"));
        ASSERT_TRUE(st.Step());
        EXPECT_EQ(st.Long(0), c.left);
    }
}

// Ctrl+Z in the project list's box (which has the keyboard at the start) takes back a change; the
// description being typed keeps its own undo.
TEST_F(Undo, KeysInTheProjectBoxGoToUndoAndInTheDescriptionToItsOwn) {
    frmMain& w = Load();
    Toggle()->click();
    struct Case {
        QWidget* box;
        bool boxKeepsTheKey;
    };
    for (const Case& c : {Case{w.ProjectList->lineEdit(), false}, Case{Description(), true}}) {
        for (const QKeySequence& keys :
             {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
            QKeyEvent override(QEvent::ShortcutOverride, keys[0].key(), keys[0].keyboardModifiers());
            override.ignore();
            QCoreApplication::sendEvent(c.box, &override);
            EXPECT_EQ(override.isAccepted(), c.boxKeepsTheKey) << c.box->objectName().toStdString();
        }
    }
}

// A session logging that is no step of the journal (logged in by an earlier version of the program,
// say) while the last step is another session's log-out: taking that back would leave two sessions
// running, so it is refused with the reason and nothing changes.
TEST_F(Undo, LogOutOfAnotherSessionIsNotTakenBackWhileOneIsLogging) {
    qint64 running = 0;
    {
        auto db = Workspace::OpenDatabase(path_);
        auto sessions = db->OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
        SessionLog log(*sessions);
        log.Start(DateTime::FromSeconds(kNine.Seconds() - 3600), db_.Shed);
        log.Finish(DateTime::FromSeconds(kNine.Seconds() - 1800), QStringLiteral("earlier"), std::nullopt);
        running = FixtureAdd(*db, db_.Garden, DateTime::FromSeconds(kNine.Seconds() - 600));
    }
    h_.Settings.Write(S::Operation, S::Logging, QStringLiteral("True"));
    h_.Settings.Write(S::Operation, S::Session, QString::number(running));
    h_.Script.ExpectMsgBox(
        QStringLiteral("A session was logging when Horolan was last closed. Logging has resumed "
                       "in this session"),
        QStringLiteral("Horolan Load"), MsgIcon::Exclamation, MsgButtons::OK);
    Load();
    ASSERT_TRUE(h_.State.IsLogging);
    const QString before = Session(running);
    h_.Script.ExpectMsgBox(
        QStringLiteral("Undo Log Out cannot be done: A session is logging; it would run beside "
                       "the one taken back. Log out first.\n\nNothing has been changed."),
        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    UndoAction()->trigger();
    EXPECT_TRUE(h_.State.IsLogging);
    EXPECT_EQ(LoggedSession(), running);
    EXPECT_EQ(Session(running), before);
    EXPECT_TRUE(UndoJournal::NextUndo(*h_.State.CurrentDb->SharedConnection()));
}
