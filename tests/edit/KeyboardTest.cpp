#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "EditHarness.h"
#include "core/DateFormat.h"
#include "edit/frmEditSessionData.h"

// The edit window and the session editor by the keyboard alone: every key is given to the control
// that has the focus in the active window, as the window system gives it.

namespace {

// Makes the window the active one, so that its access keys and shortcuts answer.
void Activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
}

// An access key presses its button as a click shown briefly, so what it does comes a moment later.
bool Hidden(const QWidget& window) {
    return QTest::qWaitFor([&] { return !window.isVisible(); }, 2000);
}

// The controls Tab reaches in turn from the focus, as many as given.
std::vector<QWidget*> TabWalk(std::size_t count) {
    std::vector<QWidget*> reached;
    for (std::size_t i = 0; i < count; ++i) {
        Press(Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    return reached;
}

QString Names(const std::vector<QWidget*>& widgets) {
    QStringList names;
    for (const QWidget* w : widgets) {
        names << (w != nullptr ? w->objectName() : QStringLiteral("(none)"));
    }
    return names.join(u' ');
}

void Edit(EditHarness& h, const std::function<void(frmEditSessionData&)>& driver) {
    h.Script.ExpectModal(QStringLiteral("frmEditSessionData"), [&](QWidget& window) {
        auto& editor = static_cast<frmEditSessionData&>(window);
        editor.show();
        Activate(editor);
        driver(editor);
    });
    Activate(*h.Form);
    h.Form->sscomEdit->setFocus();
    Press(Qt::Key_Space);
    EXPECT_TRUE(h.Script.Finished());
}

}  // namespace

// Each navigator's keys move its own rows, on whichever control of its tab has the focus; the tool
// tips name the keys.
TEST(Keyboard, TheNavigatorsKeysMoveTheTabsRows) {
    const struct {
        int key;
        const char* client;
        const char* caption;
    } steps[] = {
        {Qt::Key_PageDown, "Acme", "Record 2 of 3"}, {Qt::Key_PageDown, "Bloggs", "Record 3 of 3"},
        {Qt::Key_PageUp, "Acme", "Record 2 of 3"},   {Qt::Key_Home, "No Client", "Record 1 of 3"},
        {Qt::Key_End, "Bloggs", "Record 3 of 3"},
    };
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    Activate(w);
    for (const auto& step : steps) {
        Press(step.key, Qt::AltModifier);
        EXPECT_EQ(w.ClientEditText->text(), QLatin1String(step.client)) << step.key;
        EXPECT_EQ(w.DataClient->Caption(), QLatin1String(step.caption)) << step.key;
    }
    h.ChooseTab(2);
    Press(Qt::Key_End, Qt::AltModifier);
    EXPECT_EQ(w.ProjectEditText->text(), QStringLiteral("Kitchen"));
    EXPECT_EQ(w.ClientEditText->text(), QStringLiteral("Bloggs")) << "the hidden navigator stays";
    const std::pair<QToolButton*, const char*> tips[] = {{w.DataProject->FirstButton, "Alt+Home"},
                                                         {w.DataProject->PreviousButton, "Alt+PgUp"},
                                                         {w.DataProject->NextButton, "Alt+PgDown"},
                                                         {w.DataProject->LastButton, "Alt+End"}};
    for (const auto& [button, key] : tips) {
        EXPECT_TRUE(button->toolTip().endsWith(QStringLiteral("(%1)").arg(QLatin1String(key))))
            << button->toolTip().toStdString();
    }
    EXPECT_TRUE(h.Script.Calls().empty());
}

// Tab runs through each tab's fields, then its navigator's buttons, then the tab's own buttons; a
// navigator's button pressed with Space moves it.
TEST(Keyboard, TabReachesEveryControlOfEachTabFieldsFirst) {
    EditHarness h;
    h.UseStandardDatabase();
    editForm& w = h.OpenForm();
    Activate(w);
    const auto navigator = [](DataControl* d) {
        return std::vector<QWidget*>{d->FirstButton, d->PreviousButton, d->NextButton, d->LastButton};
    };
    const auto walk = [&](std::vector<QWidget*> order, const std::vector<QWidget*>& nav,
                          const std::vector<QWidget*>& buttons) {
        order.insert(order.end(), nav.begin(), nav.end());
        order.insert(order.end(), buttons.begin(), buttons.end());
        return order;
    };
    const struct {
        int tab;
        std::vector<QWidget*> order;  // from the tab strip on
    } tabs[] = {
        {1, walk({w.ClientEditText}, navigator(w.DataClient),
                 {w.AddNewRecord[0], w.DeleteCurrentRecord[0], w.SSCommand1[0]})},
        {2, walk({w.ClientDb1, w.ProjectEditText}, navigator(w.DataProject),
                 {w.AddNewRecord[1], w.DeleteCurrentRecord[1], w.SSCommand1[1]})},
        {3, walk({w.SessionProjectList, w.DateOn, w.DateOff, w.ETime, w.Description},
                 navigator(w.DataSession), {w.sscomDelete, w.sscomEdit, w.SSCommand1[2]})},
    };
    for (const auto& t : tabs) {
        w.TabStrip1->setFocus();
        h.ChooseTab(t.tab);
        ASSERT_EQ(QApplication::focusWidget(), w.TabStrip1);
        EXPECT_EQ(Names(TabWalk(t.order.size())).toStdString(), Names(t.order).toStdString())
            << "tab " << t.tab;
    }
    // On the session tab, Space on the navigator's Next button shows the next session.
    w.DataSession->NextButton->setFocus();
    Press(Qt::Key_Space);
    EXPECT_EQ(w.Description->toPlainText(), QStringLiteral("Planting"));
}

// Alt+X closes the window from the project tab as from the others, and types nothing into the title.
TEST(Keyboard, AltXExitsEditingOnEveryTab) {
    for (const int tab : {1, 2, 3}) {
        EditHarness h;
        const EditFixture f = h.UseStandardDatabase();
        editForm& w = h.OpenForm();
        h.ChooseTab(tab);
        Activate(w);
        const QString title = w.ProjectEditText->text();
        Press(Qt::Key_X, Qt::AltModifier);
        EXPECT_TRUE(Hidden(w)) << "tab " << tab;
        EXPECT_EQ(w.ProjectEditText->text(), title) << "tab " << tab;
        EXPECT_EQ(h.Column(QStringLiteral("SELECT ProjTitle FROM Projects WHERE ProjectNo = ?1"), {f.Garden}),
                  QStringList{QStringLiteral("Garden")});
        EXPECT_TRUE(h.Script.Calls().empty());
    }
}

// Up and Down in a time box step it by its unit, refused as the arrows are; the time boxes take no
// typing.
TEST(Keyboard, UpAndDownStepTheSessionTimesByTheirUnit) {
    const DateTime on = DateTime::FromParts(2026, 2, 10, 8, 0, 0);
    const DateTime off = DateTime::FromParts(2026, 2, 10, 8, 59, 30);
    const struct {
        bool logOn;
        const char* unit;
        int key;
        DateTime on;
        DateTime off;
        const char* refusal;
    } cases[] = {
        {true, "Minute", Qt::Key_Up, on + 60, off, nullptr},
        {true, "Hour", Qt::Key_Down, on + -3600, off, nullptr},
        {true, "Hour", Qt::Key_Up, on, off, "Log On time cannot be greater than Log Off time"},
        {false, "Second", Qt::Key_Up, on, off + 1, nullptr},
        {false, "Day", Qt::Key_Down, on, off, "Log Off time cannot be less than Log On time"},
    };
    for (const auto& c : cases) {
        EditHarness h;
        h.UseStandardDatabase();
        h.OpenForm();
        h.ChooseTab(3);  // Garden's first session: 08:00:00 to 08:59:30
        Edit(h, [&](frmEditSessionData& e) {
            QLineEdit* box = c.logOn ? e.LogOn : e.LogOff;
            (c.logOn ? e.LogOnUnit : e.LogOffUnit)->setCurrentText(QLatin1String(c.unit));
            box->setFocus();
            if (c.refusal != nullptr) {
                h.Script.ExpectMsgBox(QLatin1String(c.refusal), QStringLiteral("Horolan Session Edit"),
                                      MsgIcon::Exclamation, MsgButtons::OK);
            }
            Press(c.key);
            Press(Qt::Key_5);
            EXPECT_EQ(e.OnTime, c.on) << c.unit;
            EXPECT_EQ(e.OffTime, c.off) << c.unit;
            EXPECT_EQ(box->text(), DateTimeWithSecondsText(c.logOn ? c.on : c.off)) << c.unit;
            Press(Qt::Key_C, Qt::AltModifier);
            EXPECT_TRUE(Hidden(e));
        });
    }
}

// Tab leaves the description for the next control and types nothing into it; Alt+A accepts.
TEST(Keyboard, TabLeavesTheDescriptionAndAltAAccepts) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    h.OpenForm();
    h.ChooseTab(3);
    Edit(h, [&](frmEditSessionData& e) {
        e.Description->setFocus();
        e.Description->moveCursor(QTextCursor::Start);
        EXPECT_EQ(Names(TabWalk(1)), QStringLiteral("Accept"));
        e.Description->setFocus();
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        EXPECT_EQ(e.Description->toPlainText(), QStringLiteral("Digging"));
        e.LogOffUnit->setCurrentText(QStringLiteral("Second"));
        e.LogOff->setFocus();
        Press(Qt::Key_Up);
        Press(Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(Hidden(e));
    });
    EXPECT_EQ(h.Column(QStringLiteral("SELECT Memo || '|' || DateOff FROM Sessions WHERE SessionNo = ?1"),
                       {f.GardenFirst}),
              QStringList{QStringLiteral("Digging|2026-02-10 08:59:31")});
}

// Alt+C cancels: nothing is written.
TEST(Keyboard, AltCCancelsTheSessionEditor) {
    EditHarness h;
    const EditFixture f = h.UseStandardDatabase();
    h.OpenForm();
    h.ChooseTab(3);
    Edit(h, [&](frmEditSessionData& e) {
        e.LogOn->setFocus();
        Press(Qt::Key_Down);
        Press(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(Hidden(e));
        EXPECT_EQ(e.EditedSessionNo, -1);
    });
    EXPECT_EQ(h.Column(QStringLiteral("SELECT DateOn FROM Sessions WHERE SessionNo = ?1"), {f.GardenFirst}),
              QStringList{QStringLiteral("2026-02-10 08:00:00")});
}
