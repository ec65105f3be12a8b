/*
 * Checks the main window's make-up as its constructor leaves it: the captions and object names of
 * its labels, panels, list and buttons, the order of its menu and toolbar entries, What's This
 * help on each named control and command, a fixed size, and a layout in which every placed control
 * lies inside the central area, overlaps no other and is large enough for its texts. Most tests
 * reach the window only through the harness's Main; the size and layout tests call Load first so
 * that start-up has run. Widgets are found by object name, so renaming a control fails here.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

#include "MainWindowHarness.h"
#include "core/DateFormat.h"
#include "kit/PanelLabel.h"

namespace {

// Flattens a menu into "objectName=text" strings, with "-" for each separator, so a whole menu
// compares in one EXPECT_EQ and a moved or renamed entry shows in the diff.
QStringList MenuEntries(QMenu* menu) {
    QStringList entries;
    for (QAction* action : menu->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("-")
                                          : action->objectName() + u'=' + action->text());
    }
    return entries;
}

}  // namespace

TEST(MainWindow, LabelsAndButtonsCarryTheirCaptions) {
    MainWindowHarness h;
    // Object names paired with their expected captions; each row is checked on its own, so a
    // failure names the control.
    const struct {
        const char* name;
        const char* text;
    } captions[] = {
        {"Label7", "Database"},
        {"Label6", "Project"},
        {"Label1", "Client"},
        {"Label2", "Log On Time"},
        {"Label4", "Log Off Time"},
        {"Label5", "Elapsed Time"},
        {"Label3", "Session Description"},
    };
    for (const auto& c : captions) {
        QLabel* label = h.Child<QLabel>(c.name);
        // ASSERT ends the test before a missing label could be dereferenced.
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_EQ(label->text(), QLatin1String(c.text)) << c.name;
    }
    // The ampersand in the caption marks the mnemonic letter.
    ASSERT_NE(h.Child<QPushButton>("GetOut"), nullptr);
    EXPECT_EQ(h.Child<QPushButton>("GetOut")->text(), QStringLiteral("E&xit"));
    for (const char* name :
         {"DataBaseFile", "TodaysDate", "projectClient", "DateOn", "DateOff", "TimeElapsed"}) {
        EXPECT_NE(h.Child<PanelLabel>(name), nullptr) << name;
    }
    EXPECT_NE(h.Child<QComboBox>("ProjectList"), nullptr);
    // The list must accept typed titles, which the project list tests rely on.
    EXPECT_TRUE(h.Child<QComboBox>("ProjectList")->isEditable());
    EXPECT_NE(h.Child<QPlainTextEdit>("SessionDescription"), nullptr);
    EXPECT_NE(h.Child<QFrame>("Line1"), nullptr);
    EXPECT_NE(h.Child<QFrame>("Line2"), nullptr);
    EXPECT_NE(h.Child<QTimer>("Timer1"), nullptr);

    QToolButton* logIn = h.Child<QToolButton>("comLogIn");
    ASSERT_NE(logIn, nullptr);
    EXPECT_TRUE(logIn->isCheckable());
    // One picture for each state of the toggle.
    const QIcon& icon = logIn->icon();
    // Both states are rendered at the same size so the images can be compared; equal images would
    // mean the toggle shows no change when pressed.
    const QImage released = icon.pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off).toImage();
    const QImage pressed = icon.pixmap(QSize(32, 32), QIcon::Normal, QIcon::On).toImage();
    EXPECT_FALSE(released.isNull());
    EXPECT_FALSE(pressed.isNull());
    EXPECT_NE(released, pressed);
}

TEST(MainWindow, MenusHoldTheirEntriesInOrder) {
    MainWindowHarness h;
    const QList<QAction*> top = h.Main().menuBar()->actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("&Edit"));
    EXPECT_EQ(top[2]->text(), QStringLiteral("&View"));
    EXPECT_EQ(top[3]->text(), QStringLiteral("&Help"));
    EXPECT_EQ(
        MenuEntries(h.Child<QMenu>("mnuFile")),
        (QStringList{"mnuFileNew=&New", "mnuFileOpen=&Open", "-", "mnuFileCopy=&Copy",
                     "mnuFileImport=&Import...", "-", "mnuFileprint=&Report", "-", "mnuFileExit=&Exit"}));
    EXPECT_EQ(MenuEntries(h.Child<QMenu>("mnuE")),
              (QStringList{"mnuEditUndo=&Undo", "mnuEditRedo=&Redo", "-", "mnuEdit=&Edit Database", "-",
                           "mnuEditCheck=&Check Database"}));
    EXPECT_EQ(MenuEntries(h.Child<QMenu>("mnuView")), (QStringList{"mnuViewWeek=&Week..."}));
    EXPECT_EQ(MenuEntries(h.Child<QMenu>("mnuHelp")),
              (QStringList{"mnuHelpHelp=&Help", "-", "mnuHelpAbout=&About"}));
}

TEST(MainWindow, ToolbarButtonsHaveTheirKeysTooltipsAndPictures) {
    MainWindowHarness h;
    QToolBar* toolbar = h.Child<QToolBar>("Toolbar1");
    ASSERT_NE(toolbar, nullptr);
    const QList<QAction*> actions = toolbar->actions();
    // Nine actions: a leading separator followed by eight buttons, which is why the loop starts at
    // 1 and reads expected[i - 1].
    ASSERT_EQ(actions.size(), 9);
    EXPECT_TRUE(actions[0]->isSeparator());
    const QStringList expected = {"dbOpen=Open Database", "dbEdit=Edit Database",      "dbNew=New Database",
                                  "dbCopy=Copy Database", "dbReport=Report Log",       "dbWeek=Week Overview",
                                  "dbHelp=Help",          "whatsThisHelp=What's This?"};
    for (int i = 1; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->objectName() + u'=' + actions[i]->toolTip(), expected[i - 1]);
        // A null pixmap at this size means the button has no picture.
        EXPECT_FALSE(actions[i]->icon().pixmap(QSize(20, 20)).isNull())
            << actions[i]->objectName().toStdString();
    }
}

TEST(MainWindow, EveryControlAndCommandHasWhatsThisHelp) {
    MainWindowHarness h;
    int described = 0;
    // Walks every descendant object, widgets and actions alike.
    for (QObject* child : h.Main().findChildren<QObject*>()) {
        const QString name = child->objectName();
        // Unnamed objects, Qt's internal children and the central area are skipped and carry no
        // help of their own.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == QLatin1String("frmMainArea")) {
            continue;
        }
        // Menus are left out here; their entries are checked as actions in the next branch.
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !qobject_cast<QMenu*>(widget)) {
            EXPECT_FALSE(widget->whatsThis().isEmpty()) << name.toStdString();
            ++described;
        } else if (auto* action = qobject_cast<QAction*>(child)) {
            EXPECT_FALSE(action->whatsThis().isEmpty()) << name.toStdString();
            ++described;
        }
    }
    EXPECT_EQ(described, 43);  // 22 controls, 8 toolbar buttons, 13 menu entries
    // The toolbar's buttons carry their commands' help too.
    QToolBar* toolbar = h.Child<QToolBar>("Toolbar1");
    for (QAction* action : toolbar->actions()) {
        if (!action->isSeparator()) {
            // widgetForAction returns the button the toolbar made for the action, and that button
            // must carry the same help text.
            EXPECT_EQ(toolbar->widgetForAction(action)->whatsThis(), action->whatsThis());
        }
    }

    // Triggering the command must enter What's This mode; leaving the mode afterwards keeps it
    // from carrying over into later tests.
    h.Main().findChild<QAction*>(QStringLiteral("whatsThisHelp"))->trigger();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
}

TEST(MainWindow, HasAFixedSizeWithNoMaximiseButton) {
    MainWindowHarness h;
    frmMain& w = h.Load();
    // The window is resized to its hint before its limits are read; an equal minimum and maximum
    // mean the user cannot resize it.
    w.adjustSize();
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
}

// The places of the twips table: inside the window, apart from each other, in the same arrangement,
// and each large enough for the texts it shows.
TEST(MainWindow, ControlsKeepTheirArrangementAndShowTheirTextsWhole) {
    MainWindowHarness h;
    frmMain& w = h.Load();
    const QRect area = w.centralWidget()->rect();
    // Every control the layout places; they are checked pairwise, so these 17 controls make 17 ×
    // 16 = 272 overlap checks.
    const std::vector<QWidget*> placed = {
        w.Label7,   w.DataBaseFile,  w.Label6,      w.TodaysDate, w.ProjectList,
        w.Label1,   w.projectClient, w.Label2,      w.DateOn,     w.Label4,
        w.DateOff,  w.Label5,        w.TimeElapsed, w.Label3,     w.SessionDescription,
        w.comLogIn, w.GetOut};
    for (QWidget* a : placed) {
        // contains on the whole rectangle requires the entire control to lie inside the central
        // area, not only its corner.
        EXPECT_TRUE(area.contains(a->geometry())) << a->objectName().toStdString();
        for (QWidget* b : placed) {
            if (a != b) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
            }
        }
    }
    // Left to right and top to bottom as the table places them.
    EXPECT_LT(w.Label2->geometry().right(), w.DateOn->geometry().left());
    EXPECT_LT(w.DateOn->geometry().right(), w.SessionDescription->geometry().left());
    EXPECT_LT(w.DataBaseFile->geometry().bottom(), w.ProjectList->geometry().top());
    EXPECT_LT(w.ProjectList->geometry().bottom(), w.projectClient->geometry().top());
    EXPECT_LT(w.DateOn->geometry().bottom(), w.DateOff->geometry().top());
    EXPECT_LT(w.DateOff->geometry().bottom(), w.TimeElapsed->geometry().top());
    EXPECT_LT(w.SessionDescription->geometry().bottom(), w.comLogIn->geometry().top());
    EXPECT_LT(w.comLogIn->geometry().right(), w.GetOut->geometry().left());
    // Equal left edges keep the list over the client panel, and the log-on time over the elapsed
    // time, in one column.
    EXPECT_EQ(w.ProjectList->geometry().left(), w.projectClient->geometry().left());
    EXPECT_EQ(w.DateOn->geometry().left(), w.TimeElapsed->geometry().left());

    // The fixed texts fit: the longest date and time of the year, and the labels' captions.
    const DateTime longest[] = {DateTime::FromParts(2026, 9, 30, 23, 59, 59),
                                DateTime::FromParts(2026, 12, 23, 12, 59, 59)};
    // For each moment, the log-on panel gets the short date-time form, and the today panel gets
    // the time followed by the long date.
    for (const DateTime when : longest) {
        w.DateOn->setText(ShortDateTimeText(when));
        EXPECT_FALSE(w.DateOn->IsElided()) << w.DateOn->text().toStdString();
        w.TodaysDate->setText(ShortTimeText(when) + u' ' + LongDateText(when));
        EXPECT_FALSE(w.TodaysDate->IsElided()) << w.TodaysDate->text().toStdString();
    }
    // The log-off panel must also show this prompt whole.
    w.DateOff->setText(QStringLiteral("Click Log Out"));
    EXPECT_FALSE(w.DateOff->IsElided());
    for (QLabel* label : {w.Label7, w.Label6, w.Label1, w.Label2, w.Label4, w.Label5, w.Label3}) {
        // A width at least as large as the size hint means the caption is not clipped.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
    }
    EXPECT_GE(w.ProjectList->height(), w.ProjectList->sizeHint().height());
    // The minimum size hint is the smallest size at which the exit button still shows its caption.
    EXPECT_GE(w.GetOut->width(), w.GetOut->minimumSizeHint().width());
    EXPECT_GE(w.comLogIn->height(), w.comLogIn->sizeHint().height());

    // A path too long for its panel is shortened on screen and kept whole.
    const QString path = QStringLiteral(
        "/home/someone/a/rather/deeply/nested/folder/of/time/logs/for/the/"
        "whole/of/the/year/two/thousand/and/twenty/six/work.mdb");
    // The panel shortens the path only on screen; text() must still return the full path
    // unchanged.
    w.DataBaseFile->setText(path);
    EXPECT_TRUE(w.DataBaseFile->IsElided());
    EXPECT_EQ(w.DataBaseFile->text(), path);
}
