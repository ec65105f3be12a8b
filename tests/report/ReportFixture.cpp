/*
 * Builds the report tests' shared state. OpenWith writes a new database file through a
 * FixtureBuilder, closes it and opens it in the harness, then fixes the database path shown in the
 * heading and sets the period to March. OpenStandard fills in two clients, two projects and
 * Alpha's two sessions, then chooses Alpha. Document makes the report document on first use.
 * Trigger and the help check drive a window's commands by name, as a user would.
 */
#include "ReportFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QToolButton>

#include "db/StoreError.h"

QStringList ReportHarness::Words() {
    return {QStringLiteral("billing"), QStringLiteral("reviews"), QStringLiteral("drafted"),
            QStringLiteral("schemas"), QStringLiteral("testing"), QStringLiteral("reports"),
            QStringLiteral("clients"), QStringLiteral("meeting"), QStringLiteral("finance"),
            QStringLiteral("budgets"), QStringLiteral("summary"), QStringLiteral("outline"),
            QStringLiteral("reading"), QStringLiteral("letters"), QStringLiteral("answers")};
}

void ReportHarness::OpenWith(const std::function<void(FixtureBuilder&)>& build) {
    const QString path = Path(QStringLiteral("report.mdb"));
    {
        // The builder is closed inside this scope, so the file is finished before the harness
        // opens it.
        FixtureBuilder fixture(path);
        build(fixture);
        fixture.Close();
    }
    Open(path);
    // The heading shows the path; a fixed one keeps layouts independent of the temporary folder.
    State.CurrentDatabase = QStringLiteral("/data/acme.mdb");
    Period(At(3, 1), At(3, 31));
}

void ReportHarness::OpenStandard() {
    OpenWith([this](FixtureBuilder& f) {
        Acme = f.AddClient(QStringLiteral("Acme"));
        Bolt = f.AddClient(QStringLiteral("Bolt"));
        Alpha = f.AddProject(QStringLiteral("Alpha"), Acme);
        Beta = f.AddProject(QStringLiteral("Beta"), Bolt);
        // A description of one space, and an end with seconds (14:30:40), so the duration is not
        // whole minutes.
        f.AddSession(Alpha, At(3, 5, 14, 0, 0), At(3, 5, 14, 30, 40), QStringLiteral(" "));
        f.AddSession(Alpha, At(3, 2, 9, 0), At(3, 2, 10, 30), LongMemo());
    });
    Choose({Alpha});
}

// Replaces the earlier selection; an empty list leaves no project chosen. Ids are narrowed to
// qint32.
void ReportHarness::Choose(std::initializer_list<qint64> projects) {
    Choices.SelectedProjects.clear();
    for (const qint64 project : projects) {
        Choices.SelectedProjects.push_back(static_cast<qint32>(project));
    }
}

void ReportHarness::Period(DateTime start, DateTime end) {
    Choices.ReportStartDate = start;
    Choices.ReportEndDate = end;
}

// With the database closed, seeking on the projects recordset throws a StoreError, and its message
// is returned. If nothing throws, the result is empty.
QString ReportHarness::CloseStore() {
    State.CurrentDb->Close();
    try {
        State.ProjectsRS->SetIndex(QStringLiteral("ProjectID"));
        State.ProjectsRS->Seek(Value(Alpha));
    } catch (const StoreError& error) {
        return error.Message();
    }
    return QString();
}

// Made on the first call and the same object returned after that.
ReportDocument& ReportHarness::Document() {
    if (!document_) {
        document_ = std::make_unique<ReportDocument>(State, Choices, Printer);
    }
    return *document_;
}

// An action of that name wins over a button. A failed ASSERT here only returns from Trigger, with
// the failure recorded.
void Trigger(QWidget& w, const char* name) {
    if (auto* action = w.findChild<QAction*>(QLatin1String(name))) {
        action->trigger();
        return;
    }
    auto* button = w.findChild<QToolButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

void ExpectHelpCommandsOpenHelpAndAbout(ReportHarness& h, QWidget& w) {
    h.Script.ExpectHelp();
    Trigger(w, "Help");
    h.Script.ExpectHelp();
    Trigger(w, "mnuHelpHelp");
    bool aboutMode = false;
    // SplashMode is read while the splash window is up: it must be set then and cleared once it
    // closes.
    h.Script.ExpectModal(QStringLiteral("frmSplash"), [&](QWidget&) { aboutMode = h.State.SplashMode; });
    Trigger(w, "mnuHelpAbout");
    EXPECT_TRUE(aboutMode);
    EXPECT_FALSE(h.State.SplashMode);
}
