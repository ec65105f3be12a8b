#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <memory>

#include "MainWindowHarness.h"
#include "RealWindows.h"
#include "RecordingSurface.h"
#include "WindowHarness.h"
#include "app/QtDialogs.h"
#include "edit/editForm.h"
#include "edit/frmEditSessionData.h"
#include "help/HelpWindow.h"
#include "help/InfoForm.h"
#include "help/frmSplash.h"
#include "report/PageSetup.h"
#include "report/frmPreview.h"
#include "report/frmReport.h"

// The windows in their real modal loops, as a user meets them: minimised and restored, left by each
// of their ways, one standing in for another. The program must keep a window on screen throughout.

namespace {

// A main window that is really on screen, so that the program's windows can be counted.
class OnScreenMain final : public MainWindowRoutines {
  public:
    OnScreenMain() {
        Window.setObjectName(QStringLiteral("main"));
        Window.setWindowTitle(QStringLiteral("Horolan"));
        Window.resize(300, 200);
        Window.show();
    }
    void projectlist_Click() override { Calls << QStringLiteral("projectlist_Click"); }
    void UpdateProjectList() override { Calls << QStringLiteral("UpdateProjectList"); }
    void CompactTheDatabase() override {}
    void LogInOnStartUp() override {}
    void mnuEditCheck_Click() override {}
    void SetMainWindowVisible(bool visible) override {
        Calls << (visible ? QStringLiteral("Show") : QStringLiteral("Hide"));
        Window.setVisible(visible);
    }

    QWidget Window;
    QStringList Calls;
};

// Counts the moments a window hid and left the program with none on screen (a minimised window is
// on screen: the user reaches it from the task bar).
class WindowWatch final : public QObject {
  public:
    WindowWatch() { qApp->installEventFilter(this); }
    ~WindowWatch() override { qApp->removeEventFilter(this); }

    int WindowlessMoments = 0;
    QString LastHidden;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Hide && widget != nullptr && widget->isWindow() && !AnyWindowShown()) {
            ++WindowlessMoments;
            LastHidden = widget->objectName();
        }
        return false;
    }

  private:
    static bool AnyWindowShown() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = top->windowType();
            if (top->isVisible() && type != Qt::ToolTip && type != Qt::Popup) {
                return true;
            }
        }
        return false;
    }
};

// The usual database open, the windows built with real modal loops for the windows the test drives
// and scripted answers for every message.
struct LoopHarness {
    WindowHarness H;
    OnScreenMain Main;
    StandardDatabase Db;

    LoopHarness() {
        const QString path = H.Path(QStringLiteral("work.mdb"));
        Db = MakeStandardDatabase(path);
        H.Open(path);
        H.Time.Set(DateTime::FromParts(2026, 2, 14, 10, 0));
    }
    WindowContext Context() { return WindowContext{H.State, H.Settings, H.Script, H.Time, Main, H.Printer}; }
    // The next modal window of this name runs its real loop with these steps.
    void ExpectForReal(const QString& name, std::vector<WindowStep> steps, bool* ranToItsClose) {
        H.Script.ExpectModal(name, [steps, ranToItsClose](QWidget& window) {
            *ranToItsClose = ShowModalForReal(window, steps);
        });
    }
};

void Trigger(QWidget& window, const char* action) {
    auto* found = window.findChild<QAction*>(QLatin1String(action));
    ASSERT_NE(found, nullptr) << action;
    found->trigger();
}

// The steps that minimise the window, restore it and check that it came back as it was: where it
// was, as large, not minimised, and still the modal window.
std::vector<WindowStep> MinimiseAndRestore(std::shared_ptr<QRect> place) {
    return {
        [place](QWidget& w) {
            w.move(w.pos() + QPoint(37, 23));  // somewhere the window would not be put by itself
            *place = w.frameGeometry();
        },
        [](QWidget& w) { w.showMinimized(); },
        [](QWidget& w) {
            EXPECT_TRUE(w.isMinimized());
            EXPECT_TRUE(w.isVisible()) << "a minimised window is still the program's window";
        },
        [](QWidget& w) { w.showNormal(); },
        [place](QWidget& w) {
            EXPECT_FALSE(w.isMinimized());
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.frameGeometry(), *place) << "restored where it was";
            EXPECT_EQ(QApplication::activeModalWidget(), &w);
        },
    };
}

std::vector<WindowStep> Then(std::vector<WindowStep> steps, WindowStep last) {
    steps.push_back(std::move(last));
    return steps;
}

}  // namespace

// Every window survives being minimised and restored, comes back where it was, and its loop ends
// when it is closed, by its own way of closing.
TEST(WindowLoops, EveryWindowSurvivesMinimiseAndRestoreAndEndsOnlyWhenClosed) {
    struct Case {
        const char* name;
        std::function<bool(LoopHarness&, std::vector<WindowStep>)> run;
        WindowStep close;
    };
    const auto showDirect = [](QWidget& w, std::vector<WindowStep> steps) {
        return ShowModalForReal(w, std::move(steps));
    };
    const Case cases[] = {
        {"edit window",
         [&](LoopHarness& l, std::vector<WindowStep> steps) {
             editForm form(l.Context());
             return showDirect(form, std::move(steps));
         },
         [](QWidget& w) { static_cast<editForm&>(w).SSCommand1[0]->click(); }},
        {"session editor",
         [](LoopHarness& l, std::vector<WindowStep> steps) {
             editForm form(l.Context());
             form.show();
             form.TabStrip1->setCurrentIndex(2);
             const int garden = form.SessionProjectList->findText(QStringLiteral("Garden"));
             form.SessionProjectList->setCurrentIndex(garden);
             emit form.SessionProjectList->activated(garden);
             bool ran = false;
             l.ExpectForReal(QStringLiteral("frmEditSessionData"), steps, &ran);
             form.sscomEdit->click();
             form.close();
             return ran;
         },
         [](QWidget& w) { static_cast<frmEditSessionData&>(w).Cancel->click(); }},
        {"report window",
         [&](LoopHarness& l, std::vector<WindowStep> steps) {
             frmReport report(l.Context(), l.H.Choices);
             return showDirect(report, std::move(steps));
         },
         [](QWidget& w) { static_cast<frmReport&>(w).ExitReports->click(); }},
        {"preview",
         [](LoopHarness& l, std::vector<WindowStep> steps) {
             frmReport report(l.Context(), l.H.Choices);
             bool ran = false;
             l.ExpectForReal(QStringLiteral("frmPreview"), steps, &ran);
             bool reportRan = ShowModalForReal(
                 report, {[](QWidget& w) { Trigger(w, "mnuPreview"); }, [](QWidget& w) { w.close(); }});
             EXPECT_TRUE(reportRan) << "the report window's loop";
             return ran;
         },
         [](QWidget& w) { static_cast<frmPreview&>(w).SSCommand1->click(); }},
        {"page setup",
         [&](LoopHarness& l, std::vector<WindowStep> steps) {
             RecordingSurface printer;
             PageSetup setup(l.Context(), l.H.Choices, printer);
             return showDirect(setup, std::move(steps));
         },
         [](QWidget& w) { w.close(); }},
        {"information",
         [&](LoopHarness&, std::vector<WindowStep> steps) {
             InfoForm info;
             return showDirect(info, std::move(steps));
         },
         [](QWidget& w) { w.close(); }},
        {"about box",
         [&](LoopHarness& l, std::vector<WindowStep> steps) {
             l.H.State.SplashMode = true;
             frmSplash about(l.H.State, l.H.Script, nullptr, &l.Main.Window);
             const bool ran = showDirect(about, std::move(steps));
             l.H.State.SplashMode = false;
             return ran;
         },
         [](QWidget& w) { static_cast<frmSplash&>(w).Leave->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopHarness l;
        WindowWatch watch;
        auto place = std::make_shared<QRect>();
        EXPECT_TRUE(c.run(l, Then(MinimiseAndRestore(place), c.close)))
            << "the loop ended before the window was closed";
        EXPECT_EQ(watch.WindowlessMoments, 0)
            << "no window on screen after " << watch.LastHidden.toStdString();
        EXPECT_TRUE(l.Main.Window.isVisible());
        EXPECT_TRUE(l.H.Script.Finished());
    }
}

// The help window is not modal: minimised and restored it comes back where it was, and it stays
// until it is closed.
TEST(WindowLoops, TheHelpWindowSurvivesMinimiseAndRestore) {
    QtDialogs dialogs;
    dialogs.ShowHelp(QStringLiteral("horolan.hlp"));
    HelpWindow* help = dialogs.Help();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    help->move(help->pos() + QPoint(31, 17));
    const QRect place = help->frameGeometry();
    help->showMinimized();
    QTest::qWait(20);
    EXPECT_TRUE(help->isVisible());
    help->showNormal();
    QTest::qWait(20);
    EXPECT_FALSE(help->isMinimized());
    EXPECT_EQ(help->frameGeometry(), place);
    EXPECT_EQ(dialogs.Help(), help);
}

// Leaving the preview, by each of its ways, returns to the report window, which is still in its
// loop where it was, and whose own closing then shows the main window again.
TEST(WindowLoops, LeavingThePreviewReturnsToTheReportWindow) {
    const struct {
        const char* way;
        WindowStep leave;
    } ways[] = {
        {"Exit Preview", [](QWidget& w) { static_cast<frmPreview&>(w).SSCommand1->click(); }},
        {"Escape", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"File > Exit", [](QWidget& w) { Trigger(w, "mnuExit"); }},
        {"close box", [](QWidget& w) { w.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        LoopHarness l;
        WindowWatch watch;
        frmReport report(l.Context(), l.H.Choices);
        QRect reportPlace;
        bool previewRan = false;
        l.ExpectForReal(QStringLiteral("frmPreview"),
                        {[&](QWidget&) {
                             EXPECT_FALSE(report.isVisible()) << "the preview stands in for the report";
                             EXPECT_FALSE(l.Main.Window.isVisible());
                         },
                         way.leave},
                        &previewRan);
        const bool reportRan =
            ShowModalForReal(report, {
                                         [&](QWidget& w) {
                                             EXPECT_FALSE(l.Main.Window.isVisible())
                                                 << "the report stands in for the main window";
                                             w.move(w.pos() + QPoint(41, 19));
                                             reportPlace = w.frameGeometry();
                                         },
                                         [](QWidget& w) { Trigger(w, "mnuPreview"); },
                                         [&](QWidget& w) {
                                             EXPECT_TRUE(w.isVisible()) << "back in the report window";
                                             EXPECT_EQ(w.frameGeometry(), reportPlace);
                                             EXPECT_EQ(QApplication::activeModalWidget(), &w);
                                             EXPECT_FALSE(l.Main.Window.isVisible());
                                         },
                                         [](QWidget& w) { static_cast<frmReport&>(w).ExitReports->click(); },
                                     });
        EXPECT_TRUE(previewRan);
        EXPECT_TRUE(reportRan) << "the report window's loop ended before it was closed";
        EXPECT_TRUE(l.Main.Window.isVisible());
        EXPECT_EQ(l.Main.Calls.last(), QStringLiteral("Show"));
        EXPECT_EQ(watch.WindowlessMoments, 0)
            << "no window on screen after " << watch.LastHidden.toStdString();
        EXPECT_TRUE(l.H.Script.Finished());
    }
}

// Minimising the edit window keeps it open with what was typed; its closing then asks about the
// rename, stores it, refills the main window's list and shows the main window again.
TEST(WindowLoops, AMinimisedEditWindowKeepsATypedRenameAndClosesWithItsClosingSteps) {
    LoopHarness l;
    WindowWatch watch;
    editForm form(l.Context());
    const bool ran = ShowModalForReal(
        form, {
                  [](QWidget& w) {
                      auto& edit = static_cast<editForm&>(w);
                      edit.ClientEditText->selectAll();
                      QTest::keyClicks(edit.ClientEditText, QStringLiteral("Acme Ltd"));
                  },
                  [](QWidget& w) { w.showMinimized(); },
                  [](QWidget& w) { w.showNormal(); },
                  [&](QWidget& w) {
                      EXPECT_EQ(static_cast<editForm&>(w).ClientEditText->text(), QStringLiteral("Acme Ltd"));
                      EXPECT_FALSE(l.Main.Window.isVisible());
                      l.H.Script.ExpectMsgBox(QStringLiteral("Client has been altered. Save the changes?"),
                                              QStringLiteral("Database Alteration"), MsgIcon::None,
                                              MsgButtons::YesNo, MsgResult::Yes);
                  },
                  [](QWidget& w) { w.close(); },
              });
    EXPECT_TRUE(ran) << "the edit window's loop ended before it was closed";
    EXPECT_TRUE(l.H.Script.Finished());
    EXPECT_TRUE(l.Main.Window.isVisible());
    EXPECT_EQ(l.Main.Calls, (QStringList{QStringLiteral("Hide"), QStringLiteral("UpdateProjectList"),
                                         QStringLiteral("Show")}));
    EXPECT_EQ(watch.WindowlessMoments, 0);
    auto clients = l.H.State.CurrentDb->OpenTable(QStringLiteral("Clients"), QStringLiteral("ClientID"));
    clients->Seek(l.Db.Acme);
    EXPECT_EQ(clients->Field(QStringLiteral("Client")).ToText(), QStringLiteral("Acme Ltd"));
}
