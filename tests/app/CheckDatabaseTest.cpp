/*
 * Tests the Edit menu's Check Database on files built with dangling references. Each test writes a
 * database with FixtureBuilder inside its own block, so the fixture is closed before the window
 * loads the file. It then scripts the one message box it expects on h.Script before triggering the
 * action. Last it closes the window and reads the repaired rows back from disk with Column. The
 * message title for a check on an open database is shared through CheckTitle.
 */
#include <gtest/gtest.h>

#include <QAction>

#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "db/Workspace.h"

namespace {

const QString CheckTitle = QStringLiteral("Horolan Database Check");

// The value of a field in every row of a closed database's table, in counter order.
std::vector<qint64> Column(const QString& path, const QString& table, const QString& index,
                           const QString& field) {
    auto db = Workspace::OpenDatabase(path);
    auto rs = db->OpenTable(table, index);
    std::vector<qint64> values;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        values.push_back(rs->Field(field).ToLong());
    }
    return values;
}

}  // namespace

TEST(CheckDatabase, ProjectsWhoseClientIsMissingArePassedToNoClient) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    qint64 noClient = 0;
    qint64 acme = 0;
    {
        // The fixture lives in this block so it is destroyed, and its file released, before
        // LoadWith opens the same path.
        FixtureBuilder fixture(path);
        acme = fixture.AddClient(QStringLiteral("Acme"));
        noClient = fixture.AddClient(QStringLiteral("No Client"));
        fixture.AddProject(QStringLiteral("Garden"), acme);
        // The client numbers 77 and 78 are not among the clients added here; the scripted
        // message's count of two substitutions shows both are treated as missing.
        fixture.AddProject(QStringLiteral("Lost"), 77);
        fixture.AddProject(QStringLiteral("Strayed"), 78);
        fixture.Close();
    }
    frmMain& w = h.LoadWith(path);
    // The expectation is scripted before the trigger that shows it; only one message is scripted,
    // though the action is triggered twice.
    h.Script.ExpectMsgBox(
        QStringLiteral("Clients were missing from the database.  2 subsitutions were made."), CheckTitle,
        MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuEditCheck->trigger();
    w.mnuEditCheck->trigger();  // nothing left to repair: silent
    w.close();
    // Garden keeps Acme, while Lost and Strayed both end on the No Client row, so the column reads
    // {acme, noClient, noClient}.
    EXPECT_EQ(
        Column(path, QStringLiteral("Projects"), QStringLiteral("ProjectID"), QStringLiteral("ProjClient")),
        (std::vector<qint64>{acme, noClient, noClient}));
}

TEST(CheckDatabase, SessionsWhoseProjectIsMissingArePassedToOnePlaceholderProject) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    qint64 garden = 0;
    {
        FixtureBuilder fixture(path);
        const qint64 acme = fixture.AddClient(QStringLiteral("Acme"));
        fixture.AddClient(QStringLiteral("No Client"));
        garden = fixture.AddProject(QStringLiteral("Garden"), acme);
        fixture.AddSession(garden, DateTime::FromParts(2026, 2, 1, 9, 0, 0),
                           DateTime::FromParts(2026, 2, 1, 10, 0, 0));
        // Project numbers 55 and 56 name no project added here; 55 is used twice, so three
        // sessions dangle although only two distinct numbers are missing.
        fixture.AddSession(55, DateTime::FromParts(2026, 2, 2, 9, 0, 0),
                           DateTime::FromParts(2026, 2, 2, 10, 0, 0));
        fixture.AddSession(56, DateTime::FromParts(2026, 2, 3, 9, 0, 0),
                           DateTime::FromParts(2026, 2, 3, 10, 0, 0));
        fixture.AddSession(55, DateTime::FromParts(2026, 2, 4, 9, 0, 0),
                           DateTime::FromParts(2026, 2, 4, 10, 0, 0));
        fixture.Close();
    }
    frmMain& w = h.LoadWith(path);
    // The count is three, one per session repaired, not one per missing project number.
    h.Script.ExpectMsgBox(
        QStringLiteral("Projects were missing from the database.  3 subsitutions were made."), CheckTitle,
        MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuEditCheck->trigger();
    w.mnuEditCheck->trigger();
    w.close();

    EXPECT_EQ(CountRows(path, QStringLiteral("Projects")), 2);  // "No Project Allocated", created once
    const std::vector<qint64> projects =
        Column(path, QStringLiteral("Projects"), QStringLiteral("ProjectID"), QStringLiteral("ProjectNo"));
    // Read in ProjectID order, the placeholder created by the check comes after Garden, so it is
    // the last value.
    const qint64 placeholder = projects.back();
    EXPECT_EQ(
        Column(path, QStringLiteral("Sessions"), QStringLiteral("SessionID"), QStringLiteral("SessProj")),
        (std::vector<qint64>{garden, placeholder, placeholder, placeholder}));
}

TEST(CheckDatabase, WithNoDatabaseOpenItSaysSo) {
    MainWindowHarness h;
    frmMain& w = h.Load();
    // With no database open, the message carries its own title, not CheckTitle.
    h.Script.ExpectMsgBox(
        QStringLiteral("No database is open. Open a database or create a new one from the File menu first."),
        QStringLiteral("Check Database"), MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuEditCheck->trigger();
}

TEST(CheckDatabase, ANewDatabaseGainsOnlyNoClientWithoutAWord) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("bare.mdb"));
    // An empty database is built and closed at once; no message is scripted for the load that
    // follows.
    FixtureBuilder(path).Close();
    frmMain& w = h.LoadWith(path);
    EXPECT_TRUE(h.State.DatabaseOpen);
    w.close();
    EXPECT_EQ(CountRows(path, QStringLiteral("Clients")), 1);
    EXPECT_EQ(CountRows(path, QStringLiteral("Projects")), 0);
}
