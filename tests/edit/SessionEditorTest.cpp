/*
 * Drives the session edit dialog through the main edit form. Each test builds a small database and
 * opens the form on the session tab. It then calls Edit, which queues a handler for the modal
 * editor, clicks the tab's Edit button, and afterwards checks that every scripted window and
 * message was used. Inside the handler the test steps times with the unit combos and spin arrows
 * or types a memo, then ends with Accept, Cancel, Escape or the close box. Message boxes the
 * editor should raise are queued on the script before the action that raises them, and Stored
 * reads the row back with SQL to show what was written.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "EditHarness.h"
#include "FixtureBuilder.h"
#include "core/DateFormat.h"
#include "db/Dynaset.h"
#include "edit/SpinButton.h"
#include "edit/frmEditSessionData.h"

namespace {

const QString Title = QStringLiteral("Horolan Session Edit");
// The two refusal texts; which one appears depends on which time was stepped, and Accept on a
// backward row raises the log-off one.
const QString OnAfterOff = QStringLiteral("Log On time cannot be greater than Log Off time");
const QString OffBeforeOn = QStringLiteral("Log Off time cannot be less than Log On time");

// Opens the editor on the current session of the session tab and lets the driver work it.
void Edit(EditHarness& h, const std::function<void(frmEditSessionData&)>& driver) {
    // The click shows the editor through the script, so the handler has to be queued before the
    // click rather than after it.
    h.Script.ExpectModal(QStringLiteral("frmEditSessionData"), [&](QWidget& window) {
        auto& editor = static_cast<frmEditSessionData&>(window);
        // Shown explicitly so that visibility checks and key clicks inside the driver act on a
        // visible window.
        editor.show();
        driver(editor);
    });
    Click(h.Form->sscomEdit);
    // Fails if the editor never opened or if a queued message box was never raised.
    EXPECT_TRUE(h.Script.Finished());
}

struct Row {
    qint64 SessProj;
    QString DateOn;
    QString DateOff;
    QString Memo;
};

// Reads one session back as a single '|'-joined string, with a NULL DateOff or Memo read as '-',
// so a missing log-off time and a memo of one blank stay distinguishable. Any result other than
// exactly one row records a failure and returns a zeroed Row.
Row Stored(EditHarness& h, qint64 session) {
    const QStringList row = h.Column(
        QStringLiteral(
            "SELECT SessProj || '|' || DateOn || '|' || ifnull(DateOff, '-') || '|' || ifnull(Memo, '-') "
            "FROM Sessions WHERE SessionNo = ?1"),
        {session});
    if (row.size() != 1) {
        ADD_FAILURE() << "no session " << session;
        return {};
    }
    const QStringList parts = row.front().split(u'|');
    return {parts[0].toLongLong(), parts[1], parts[2], parts[3]};
}

// One session of an hour on Garden, 31 January 2025 from 09:00.
struct OneSession {
    EditHarness h;
    qint64 Garden = 0;
    qint64 Shed = 0;
    qint64 Session = 0;
    // The defaults give a one-hour session from 09:00 to 10:00. Passing std::nullopt for off
    // leaves the log-off unset, and an off earlier than on makes a backward row. Attic is added
    // only so the project combo has a third title, and that title sorts first.
    explicit OneSession(std::optional<DateTime> off = DateTime::FromParts(2025, 1, 31, 10, 0, 0),
                        DateTime on = DateTime::FromParts(2025, 1, 31, 9, 0, 0)) {
        const QString path = h.Path(QStringLiteral("one.mdb"));
        {
            FixtureBuilder fixture(path);
            const qint64 client = fixture.AddClient(QStringLiteral("No Client"));
            Garden = fixture.AddProject(QStringLiteral("Garden"), client);
            Shed = fixture.AddProject(QStringLiteral("Shed"), client);
            fixture.AddProject(QStringLiteral("Attic"), client);
            Session = fixture.AddSession(Garden, on, off, QStringLiteral("Digging"));
            fixture.Close();
        }
        h.Open(path);
        h.OpenForm();
        // Switches the form to the session tab, where sscomEdit and the session list are.
        h.ChooseTab(3);
    }
};

}  // namespace

// Checks the editor's starting state: projects sorted by title with the session's own selected,
// both times shown with seconds, the elapsed span and the memo. It also checks six unit choices
// defaulting to Minute, all read-only, so the times change only by stepping.
TEST(SessionEditor, OpensOnTheCurrentSession) {
    OneSession s;
    Edit(s.h, [&](frmEditSessionData& e) {
        EXPECT_EQ(e.windowTitle(), Title);
        QStringList titles;
        for (int i = 0; i < e.Project->count(); ++i) {
            titles << e.Project->itemText(i);
        }
        EXPECT_EQ(titles, QStringList({"Attic", "Garden", "Shed"}));
        EXPECT_EQ(e.Project->currentText(), QStringLiteral("Garden"));
        EXPECT_EQ(e.LogOn->text(), DateTimeWithSecondsText(DateTime::FromParts(2025, 1, 31, 9, 0, 0)));
        EXPECT_EQ(e.LogOff->text(), DateTimeWithSecondsText(DateTime::FromParts(2025, 1, 31, 10, 0, 0)));
        EXPECT_EQ(e.Etime->text(), QStringLiteral("01:00"));
        EXPECT_EQ(e.Description->toPlainText(), QStringLiteral("Digging"));
        EXPECT_EQ(e.EditedSessionNo, s.Session);
        for (QComboBox* unit : {e.LogOnUnit, e.LogOffUnit}) {
            QStringList units;
            for (int i = 0; i < unit->count(); ++i) {
                units << unit->itemText(i);
            }
            EXPECT_EQ(units, QStringList({"Second", "Minute", "Hour", "Day", "Month", "Year"}));
            EXPECT_EQ(unit->currentText(), QStringLiteral("Minute"));
            EXPECT_FALSE(unit->isEditable());
        }
        EXPECT_TRUE(e.LogOn->isReadOnly() && e.LogOff->isReadOnly() && e.Etime->isReadOnly());
        e.Cancel->click();
    });
    // The flag is set once the editor has been shown, even though Cancel wrote nothing.
    EXPECT_TRUE(s.h.Form->SessionEditShown);
}

// One row of the step table: which time is stepped, the unit as named in the combo, +1 for the up
// arrow or -1 for down, the expected times and elapsed text afterwards, and the refusal message if
// the step is undone.
struct StepCase {
    bool logOn;
    const char* unit;
    int direction;
    DateTime on;          // after the step
    DateTime off;         // after the step
    const char* refusal;  // nullptr when the step is taken
    const char* elapsed;
};

// Steps of either time by every kind of unit, with the refusals that keep the log-off time at or
// after the log-on time and the exact value put back when a step is refused.
TEST(SessionEditor, StepsMoveTheTimesAndRefuseToCrossThem) {
    const DateTime on = DateTime::FromParts(2025, 1, 31, 9, 0, 0);
    const DateTime off = DateTime::FromParts(2025, 1, 31, 10, 0, 0);
    // Month and Year steps keep the clock. Off on 31 January at 10:00 plus a month becomes 28
    // February, which is 28 days and an hour, so 673:00. Log-on minus a year spans leap 2024, 366
    // days plus the hour, so 8785:00. Equal times are allowed, so Hour +1 on the log-on gives
    // 00:00. Day +1 would put the log-on at 1 February 09:00, after the log-off, so it is refused
    // and both times stay put.
    const StepCase cases[] = {
        {true, "Minute", 1, on + 60, off, nullptr, "00:59"},
        {true, "Hour", 1, off, off, nullptr, "00:00"},
        {true, "Hour", -1, on + -3600, off, nullptr, "02:00"},
        {true, "Day", 1, on, off, "Log On time cannot be greater than Log Off time", "01:00"},
        {true, "Month", -1, DateTime::FromParts(2024, 12, 31, 9, 0, 0), off, nullptr, "745:00"},
        {true, "Year", -1, DateTime::FromParts(2024, 1, 31, 9, 0, 0), off, nullptr, "8785:00"},
        {false, "Second", -1, on, off + -1, nullptr, "01:00"},
        {false, "Month", 1, on, DateTime::FromParts(2025, 2, 28, 10, 0, 0), nullptr, "673:00"},
        {false, "Hour", -1, on, on, nullptr, "00:00"},
        {false, "Day", -1, on, off, "Log Off time cannot be less than Log On time", "01:00"},
        {false, "Month", -1, on, off, "Log Off time cannot be less than Log On time", "01:00"},
        {false, "Year", 1, on, DateTime::FromParts(2026, 1, 31, 10, 0, 0), nullptr, "8761:00"},
    };
    // A fresh database for each case, so every case starts again from 09:00 to 10:00.
    for (const StepCase& c : cases) {
        OneSession s;
        Edit(s.h, [&](frmEditSessionData& e) {
            // The refusal must be queued before the click that triggers it.
            if (c.refusal != nullptr) {
                s.h.Script.ExpectMsgBox(QLatin1String(c.refusal), Title, MsgIcon::Exclamation,
                                        MsgButtons::OK);
            }
            QComboBox* unit = c.logOn ? e.LogOnUnit : e.LogOffUnit;
            SpinButton* spin = c.logOn ? e.LogOnAdjust : e.LogOffAdjust;
            unit->setCurrentText(QLatin1String(c.unit));
            (c.direction > 0 ? spin->UpButton : spin->DownButton)->click();
            EXPECT_EQ(e.OnTime, c.on) << c.unit << c.direction;
            EXPECT_EQ(e.OffTime, c.off) << c.unit << c.direction;
            EXPECT_EQ(e.LogOn->text(), DateTimeWithSecondsText(c.on));
            EXPECT_EQ(e.LogOff->text(), DateTimeWithSecondsText(c.off));
            EXPECT_EQ(e.Etime->text(), QLatin1String(c.elapsed)) << c.unit << c.direction;
            e.Cancel->click();
        });
    }
}

TEST(SessionEditor, ElapsedTimeRoundsAMinuteUpOnlyPastHalf) {
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{3600 + 59 * 60 + 31, "02:00"}, {59 * 60 + 30, "00:59"}};
    for (const auto& c : cases) {
        const DateTime on = DateTime::FromParts(2025, 3, 1, 8, 0, 0);
        // OneSession takes the log-off first, then the log-on.
        OneSession s(on + c.seconds, on);
        Edit(s.h, [&](frmEditSessionData& e) {
            EXPECT_EQ(e.Etime->text(), QLatin1String(c.text));
            e.Cancel->click();
        });
    }
}

// A step that would leave the years 100 to 9999 is refused like an impossible one, the arrow let go
// before the message so that its repeating stops.
TEST(SessionEditor, AStepOutOfTheCalendarIsRefusedAndReleasesTheArrow) {
    // The log-off is 31 December 9999 at 10:00, so one Year step up would reach the year 10000.
    OneSession s(DateTime::FromParts(9999, 12, 31, 10, 0, 0));
    Edit(s.h, [&](frmEditSessionData& e) {
        s.h.Script.ExpectMsgBox(
            QStringLiteral("The log off time cannot be moved outside the years 100 to 9999."), Title,
            MsgIcon::Exclamation, MsgButtons::OK);
        e.LogOffUnit->setCurrentText(QStringLiteral("Year"));
        // The arrow is pressed and held rather than clicked; the refused step must leave the
        // log-off time unchanged.
        QTest::mousePress(e.LogOffAdjust->UpButton, Qt::LeftButton);
        EXPECT_TRUE(e.LogOffAdjust->UpButton->isDown());
        QTest::mouseRelease(e.LogOffAdjust->UpButton, Qt::LeftButton);
        EXPECT_FALSE(e.LogOffAdjust->UpButton->isDown());
        EXPECT_EQ(e.OffTime, DateTime::FromParts(9999, 12, 31, 10, 0, 0));
        e.Cancel->click();
    });
}

// Passes every dialog on to the script, first telling the test that one is being shown.
class WatchedDialogs final : public Dialogs {
  public:
    WatchedDialogs(Dialogs& inner, std::function<void()> onMessage)
        : inner_(inner), onMessage_(std::move(onMessage)) {}
    MsgResult MsgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override {
        // Runs before forwarding, so the callback sees the widgets as they are at the moment the
        // message is raised.
        onMessage_();
        return inner_.MsgBox(text, title, icon, buttons);
    }
    std::optional<QString> InputBox(const QString& p, const QString& t, const QString& d) override {
        return inner_.InputBox(p, t, d);
    }
    std::optional<QString> OpenFileName(const FileDialogSetup& s) override { return inner_.OpenFileName(s); }
    std::optional<QString> SaveFileName(const FileDialogSetup& s) override { return inner_.SaveFileName(s); }
    void ShowModal(QWidget& window) override { inner_.ShowModal(window); }
    void ShowHelp(const QString& helpFile) override { inner_.ShowHelp(helpFile); }

  private:
    Dialogs& inner_;
    std::function<void()> onMessage_;
};

// Forcing the arrow down and emitting SpinDown copies the state of a held, repeating arrow without
// any timing. The callback records whether the arrow was still down when the refusal appeared.
TEST(SessionEditor, ARefusedStepLetsGoOfTheArrowBeforeItsMessage) {
    OneSession s;
    frmEditSessionData* shown = nullptr;
    std::optional<bool> heldDuringMessage;
    // Wraps the script, so messages still have to meet the same queued expectations.
    WatchedDialogs dialogs(s.h.Script, [&] {
        if (shown != nullptr) {
            heldDuringMessage = shown->LogOffAdjust->DownButton->isDown();
        }
    });
    // The form is rebuilt with the watched dialogs in place of the one the OneSession constructor
    // opened, so the tab must be chosen again.
    WindowContext context{s.h.State, s.h.Settings, dialogs, s.h.Time, s.h.Main, s.h.Printer};
    s.h.Form = std::make_unique<editForm>(context);
    s.h.Form->show();
    s.h.ChooseTab(3);
    Edit(s.h, [&](frmEditSessionData& e) {
        // Set only once the editor exists, so any message raised before then is ignored by the
        // callback.
        shown = &e;
        s.h.Script.ExpectMsgBox(OffBeforeOn, Title, MsgIcon::Exclamation, MsgButtons::OK);
        e.LogOffUnit->setCurrentText(QStringLiteral("Day"));
        e.LogOffAdjust->DownButton->setDown(true);
        emit e.LogOffAdjust->SpinDown();
        e.Cancel->click();
    });
    // has_value proves that the message was actually raised while the editor was open.
    ASSERT_TRUE(heldDuringMessage.has_value());
    EXPECT_FALSE(*heldDuringMessage);
}

// Accept writes the edited values, then the tab shows the session current.
TEST(SessionEditor, AcceptWritesTheEditedValues) {
    OneSession s;
    Edit(s.h, [&](frmEditSessionData& e) {
        // Second +1 on the log-on and Month +1 on the log-off give 09:00:01 and 28 February at
        // 10:00.
        e.LogOnUnit->setCurrentText(QStringLiteral("Second"));
        e.LogOnAdjust->UpButton->click();
        e.LogOffUnit->setCurrentText(QStringLiteral("Month"));
        e.LogOffAdjust->UpButton->click();
        // Quotes, the semicolon and '--' must come back from the store verbatim.
        e.Description->setPlainText(QStringLiteral("Digging; 'deep' -- \"very\""));
        e.Accept->click();
        EXPECT_FALSE(e.isVisible());
    });
    const Row row = Stored(s.h, s.Session);
    EXPECT_EQ(row.SessProj, s.Garden);
    EXPECT_EQ(row.DateOn, QStringLiteral("2025-01-31 09:00:01"));
    EXPECT_EQ(row.DateOff, QStringLiteral("2025-02-28 10:00:00"));
    EXPECT_EQ(row.Memo, QStringLiteral("Digging; 'deep' -- \"very\""));
    editForm& w = *s.h.Form;
    // After Accept the form is back on the session tab, with the edit button visible and the
    // session's new log-off and elapsed time shown.
    EXPECT_EQ(w.TabStrip1->currentIndex(), 2);
    EXPECT_TRUE(w.sscomEdit->isVisible());
    EXPECT_EQ(w.DateOff->text(), DateTimeWithSecondsText(DateTime::FromParts(2025, 2, 28, 10, 0, 0)));
    EXPECT_EQ(w.ETime->text(), QStringLiteral("673:00"));  // 59 seconds short of 673 hours
}

// Clearing the memo stores a single space, not NULL and not an empty string.
TEST(SessionEditor, AnEmptiedDescriptionIsStoredAsOneBlank) {
    OneSession s;
    Edit(s.h, [&](frmEditSessionData& e) {
        e.Description->clear();
        e.Accept->click();
    });
    EXPECT_EQ(Stored(s.h, s.Session).Memo, QStringLiteral(" "));
}

// Moving a session to another project: the tab lists that project with the moved session current.
TEST(SessionEditor, MovingASessionShowsItInItsNewProject) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    Click(w.DataSession->NextButton);  // Planting, 15 February
    Edit(h, [&](frmEditSessionData& e) {
        e.Project->setCurrentText(QStringLiteral("Shed"));
        e.Accept->click();
    });
    // The row now points at Shed. The tab has switched its project list to Shed, with Planting
    // current as the second of Shed's two sessions.
    EXPECT_EQ(Stored(h, f.GardenSecond).SessProj, f.Shed);
    EXPECT_EQ(w.SessionProjectList->currentText(), QStringLiteral("Shed"));
    EXPECT_EQ(*w.ListedProject(), f.Shed);
    EXPECT_EQ(w.Description->toPlainText(), QStringLiteral("Planting"));
    EXPECT_EQ(w.DataSession->Caption(), QStringLiteral("Record 2 of 2"));
    EXPECT_EQ(h.Form->SessionPosition, 2);
}

// What the store or the editor refuses keeps the editor open with the user's edits, nothing written.
TEST(SessionEditor, ARefusedAcceptKeepsTheEditorOpen) {
    // Each case first adds a Shed session at 08:40. In the first case, 20 Minute steps down move
    // the Garden log-on to 08:40, which is refused as a duplicate start even though the two
    // sessions belong to different projects. The second case names a project that is not in the
    // database.
    const struct {
        const char* project;
        int onSteps;  // minutes added to the log-on time
        const char* message;
    } cases[] = {
        {"Garden", -20, "There is already a session that starts at this date and time."},
        {"Greenhouse", 0, "There is no project with the title \"Greenhouse\"."},
    };
    for (const auto& c : cases) {
        OneSession s;
        {
            // No DateOff is set, so the added row is an unfinished session starting at 08:40.
            auto sessions =
                s.h.State.CurrentDb->OpenTable(QStringLiteral("Sessions"), QStringLiteral("SessionID"));
            sessions->AddNew();
            sessions->SetField(QStringLiteral("SessProj"), s.Shed);
            sessions->SetField(QStringLiteral("DateOn"), DateTime::FromParts(2025, 1, 31, 8, 40, 0));
            sessions->SetField(QStringLiteral("Memo"), QStringLiteral(" "));
            sessions->Update();
        }
        const Row before = Stored(s.h, s.Session);
        Edit(s.h, [&](frmEditSessionData& e) {
            s.h.Script.ExpectMsgBox(QLatin1String(c.message), Title, MsgIcon::Exclamation, MsgButtons::OK);
            e.Project->setCurrentText(QLatin1String(c.project));
            // Each click of the down arrow moves the log-on back one minute, Minute being the
            // default unit.
            for (int i = 0; i < -c.onSteps; ++i) {
                e.LogOnAdjust->DownButton->click();
            }
            e.Description->setPlainText(QStringLiteral("kept"));
            e.Accept->click();
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.Description->toPlainText(), QStringLiteral("kept"));
            EXPECT_EQ(e.Project->currentText(), QLatin1String(c.project));
            // After the refused Accept the editor still holds the stepped time, not the stored
            // one.
            EXPECT_EQ(e.OnTime, DateTime::FromParts(2025, 1, 31, 9, 0, 0) + 60 * c.onSteps);
            e.Cancel->click();
        });
        // Nothing was written: the row still matches the snapshot taken before the editor opened.
        const Row after = Stored(s.h, s.Session);
        EXPECT_EQ(after.DateOn, before.DateOn);
        EXPECT_EQ(after.Memo, before.Memo);
        EXPECT_EQ(after.SessProj, before.SessProj);
    }
}

// A stored log-off before its log-on shows as a negative span, and Accept refuses it.
TEST(SessionEditor, ABackwardSessionCannotBeAccepted) {
    // Only the log-off is given, 07:30, so the default 09:00 log-on comes after it.
    OneSession s(DateTime::FromParts(2025, 1, 31, 7, 30, 0));
    Edit(s.h, [&](frmEditSessionData& e) {
        // The first Accept raises this message. The second Accept, after two Hour steps move the
        // log-off to 09:30, succeeds.
        s.h.Script.ExpectMsgBox(OffBeforeOn, Title, MsgIcon::Exclamation, MsgButtons::OK);
        EXPECT_EQ(e.Etime->text(), QStringLiteral("-01:30"));
        e.Accept->click();
        EXPECT_TRUE(e.isVisible());
        e.LogOffUnit->setCurrentText(QStringLiteral("Hour"));
        e.LogOffAdjust->UpButton->click();
        e.LogOffAdjust->UpButton->click();
        e.Accept->click();
    });
    EXPECT_EQ(Stored(s.h, s.Session).DateOff, QStringLiteral("2025-01-31 09:30:00"));
}

// A session without a log-off time gets one only when the user steps it; one without a description
// is stored with a blank; one whose project is gone keeps it unless the user picks another.
TEST(SessionEditor, IncompleteRowsAreKeptAsTheyAreUnlessEdited) {
    {
        // With no log-off the field is blank and the elapsed time 00:00, and Accept leaves DateOff
        // NULL, which Stored reads as '-'.
        OneSession s(std::nullopt);
        Edit(s.h, [&](frmEditSessionData& e) {
            EXPECT_EQ(e.LogOff->text(), QString());
            EXPECT_EQ(e.Etime->text(), QStringLiteral("00:00"));
            e.Accept->click();
        });
        EXPECT_EQ(Stored(s.h, s.Session).DateOff, QStringLiteral("-"));
        Edit(s.h, [&](frmEditSessionData& e) {
            // One Minute step on an empty log-off starts from the log-on, giving 09:01 and 00:01.
            e.LogOffAdjust->UpButton->click();
            EXPECT_EQ(e.Etime->text(), QStringLiteral("00:01"));
            e.Accept->click();
        });
        EXPECT_EQ(Stored(s.h, s.Session).DateOff, QStringLiteral("2025-01-31 09:01:00"));
    }
    {
        OneSession s;
        // Project 77 does not exist. The editor shows no project yet keeps 77 on Accept, while the
        // NULL memo is stored as one blank.
        s.h.State.CurrentDb->SharedConnection()->Exec("UPDATE Sessions SET Memo = NULL, SessProj = 77");
        s.h.State.CurrentDb->SharedConnection()->Changed();
        Edit(s.h, [&](frmEditSessionData& e) {
            EXPECT_EQ(e.Project->currentText(), QString());
            EXPECT_EQ(e.Description->toPlainText(), QString());
            e.Accept->click();
        });
        const Row row = Stored(s.h, s.Session);
        EXPECT_EQ(row.SessProj, 77);
        EXPECT_EQ(row.Memo, QStringLiteral(" "));
    }
}

// Cancel, and Escape, which is Cancel, write nothing and leave the session list as it was.
TEST(SessionEditor, CancelRefreshesNothing) {
    // Both ways of cancelling are tried after stepping the log-on and picking Shed, so there are
    // edits that could have been written.
    for (const bool escape : {false, true}) {
        EditHarness h;
        const EditFixture f = h.UseStandardDatabase();
        editForm& w = h.OpenForm();
        h.ChooseTab(3);
        Click(w.DataSession->NextButton);
        // Only the address is compared: the same Dynaset afterwards means the session list was not
        // queried again.
        const Dynaset* listed = w.SessionEditRS.get();
        Edit(h, [&](frmEditSessionData& e) {
            e.LogOnAdjust->DownButton->click();
            e.Project->setCurrentText(QStringLiteral("Shed"));
            if (escape) {
                QTest::keyClick(&e, Qt::Key_Escape);
            } else {
                e.Cancel->click();
            }
            EXPECT_FALSE(e.isVisible());
        });
        EXPECT_EQ(w.SessionEditRS.get(), listed);
        EXPECT_EQ(h.Form->SessionPosition, 2);
        // The stored log-on is still 15 February 2026 at 13:00, despite the step.
        EXPECT_EQ(Stored(h, f.GardenSecond).DateOn, QStringLiteral("2026-02-15 13:00:00"));
        EXPECT_EQ(w.TabStrip1->currentIndex(), 2);
    }
}

// Closing by the close box brings the list up to date, as Accept does, without writing.
TEST(SessionEditor, TheCloseBoxRefreshesTheListWithoutWriting) {
    OneSession s;
    // A different Dynaset after closing shows that the list was read again.
    const Dynaset* listed = s.h.Form->SessionEditRS.get();
    Edit(s.h, [&](frmEditSessionData& e) {
        e.LogOnAdjust->DownButton->click();
        // close() takes the same path as the window's close box.
        e.close();
    });
    EXPECT_NE(s.h.Form->SessionEditRS.get(), listed);
    EXPECT_EQ(Stored(s.h, s.Session).DateOn, QStringLiteral("2025-01-31 09:00:00"));
}

// Return and Enter neither add a line break nor accept the dialog, so typing continues on the same
// line.
TEST(SessionEditor, EnterMakesNoLineBreakInTheDescription) {
    OneSession s;
    Edit(s.h, [&](frmEditSessionData& e) {
        e.Description->setFocus();
        e.Description->moveCursor(QTextCursor::End);
        QTest::keyClick(e.Description, Qt::Key_Return);
        QTest::keyClick(e.Description, Qt::Key_Enter);
        QTest::keyClicks(e.Description, QStringLiteral(" done"));
        EXPECT_EQ(e.Description->toPlainText(), QStringLiteral("Digging done"));
        EXPECT_TRUE(e.isVisible());
        e.Cancel->click();
    });
}
