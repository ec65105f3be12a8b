/*
 * Checks what leaving the main window does to the database, its backup and the settings. Each test
 * loads a database through MainWindowHarness, leaves the window, then inspects the folder, the row
 * counts and the StartUp settings. On exit the open database is compacted, a .bak beside it
 * replaces the previous backup, and the report layout, current database and project are written to
 * the settings. Further cases cover no open database, a compaction that fails, a foreign file
 * under the backup's name, and a database reached through a symbolic link.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "db/Compaction.h"
#include "db/FileSync.h"
#include "kit/PanelLabel.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

// One way of leaving the window; name feeds SCOPED_TRACE so that a failure says which way broke.
struct WayOut {
    const char* name;
    std::function<void(frmMain&)> leave;
};

// The three ways out that the first test repeats all its checks for.
const WayOut WaysOut[] = {
    {"Exit button", [](frmMain& w) { w.GetOut->click(); }},
    {"File Exit", [](frmMain& w) { w.mnuFileExit->trigger(); }},
    {"close box", [](frmMain& w) { w.close(); }},
};

}  // namespace

TEST(Exit, EveryWayOutCompactsKeepsABackupAndWritesTheSettings) {
    for (const WayOut& way : WaysOut) {
        SCOPED_TRACE(way.name);
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        // Compacting before loading leaves a work.bak as a previous exit would; the hard link
        // keeps a second name for that same file, so SameFile can later tell whether work.bak was
        // replaced by a new file.
        ASSERT_TRUE(CompactDatabaseFile(path).Compacted);  // the backup the last run's exit made
        const QString lastRuns = h.Path(QStringLiteral("last run's backup"));
        ASSERT_TRUE(HardLink(h.Path(QStringLiteral("work.bak")), lastRuns));
        // Shed is the project the window loads with; once "stale" overwrites the setting below,
        // only the exit's own write can bring Shed back.
        h.Settings.Write(S::StartUp, S::Project, QStringLiteral("Shed"));
        frmMain& w = h.LoadWith(path);
        w.show();
        // What the exit must write itself, not find written already.
        h.Settings.Write(S::StartUp, S::CurrentDatabase, QStringLiteral("stale"));
        h.Settings.Write(S::StartUp, S::Project, QStringLiteral("stale"));
        // Report values changed after loading, so the settings can hold them only if the exit
        // writes the live values.
        w.Report().LeftMargin = 720;
        w.Report().TimeColumn = 7000;
        w.Report().ReportFontName = QStringLiteral("Times New Roman");
        w.Report().SavedZoom = 0.75f;
        w.Report().MarginUnits = 1;

        way.leave(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(h.State.CurrentDb);
        // No dialog at all: neither the compaction nor replacing last run's backup asks anything.
        EXPECT_TRUE(h.Script.Calls().empty());

        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_FALSE(SameFile(h.Path(QStringLiteral("work.bak")), lastRuns));  // replaced, asking nothing
        // Exactly three files, the hard link, the new backup and the database, so the compaction
        // leaves nothing else in the folder.
        EXPECT_EQ(QDir(h.Folder.Path()).entryList(QDir::Files),
                  (QStringList{lastRuns.section(u'/', -1), QStringLiteral("work.bak"),
                               QStringLiteral("work.mdb")}));
        EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), 2);
        EXPECT_EQ(CountRows(h.Path(QStringLiteral("work.bak")), QStringLiteral("Sessions")), 2);

        // Key and expected text pairs; the entries the test did not set above are checked against
        // the values the report held after loading.
        const struct {
            const QString& key;
            const char* value;
        } written[] = {
            {S::FontSize, "10"},      {S::FontName, "Times New Roman"},
            {S::LeftMargin, "720"},   {S::RightMargin, "1440"},
            {S::TopMargin, "1440"},   {S::BottomMargin, "1440"},
            {S::ColumnPlace, "7000"}, {S::MemoBox, "5"},
            {S::Units, "1"},          {S::Zoom, "0.75"},
            {S::Project, "Shed"},
        };
        EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), path);
        for (const auto& setting : written) {
            EXPECT_EQ(h.Setting(S::StartUp, setting.key), QLatin1String(setting.value))
                << setting.key.toStdString();
        }
    }
}

// With nothing open the folder stays empty, and the settings hold the defaults: no project and a
// zoom of 0.5.
TEST(Exit, WithNoDatabaseOpenNothingIsCompacted) {
    MainWindowHarness h;
    frmMain& w = h.Load();
    w.close();
    EXPECT_EQ(QDir(h.Folder.Path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), QStringLiteral("No current database"));
    EXPECT_EQ(h.Setting(S::StartUp, S::Project), QString());
    EXPECT_EQ(h.Setting(S::StartUp, S::Zoom), QStringLiteral("0.5"));
}

TEST(Exit, ACompactionThatFailsIsReportedOnceAndTheDatabaseIsKeptWhole) {
    MainWindowHarness h;
    const QString path = h.Path(QStringLiteral("work.mdb"));
    MakeStandardDatabase(path);
    // A fault hook that makes only the WriteCompactedCopy step fail; the same hook is injected
    // into the window below.
    const auto copyCannotBeWritten = [](CompactionStep step) {
        return step == CompactionStep::WriteCompactedCopy;
    };
    const QByteArray before = ReadFileBytes(path);
    // Running the failing compaction directly first yields the exact error text the exit's message
    // must quote, and proves that this fault leaves the file's bytes unchanged.
    const CompactionResult expected = CompactDatabaseFile(path, copyCannotBeWritten);  // touches nothing
    ASSERT_FALSE(expected.Compacted);
    ASSERT_EQ(ReadFileBytes(path), before);

    frmMain& w = h.LoadWith(path);
    w.InjectCompactionFault(copyCannotBeWritten);
    h.Script.ExpectMsgBox(
        QStringLiteral("The database %1 was not compacted as Horolan closed: %2\nThe database file "
                       "itself is unchanged and can be used as it is.")
            .arg(path, expected.Error),
        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuFileExit->trigger();
    EXPECT_FALSE(w.isVisible());
    // Both Projects rows remain and no work.bak exists, so a failed compaction also makes no
    // backup, while the database is still remembered.
    EXPECT_EQ(CountRows(path, QStringLiteral("Projects")), 2);
    EXPECT_FALSE(QFileInfo::exists(h.Path(QStringLiteral("work.bak"))));
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), path);
}

// A file under the backup's name that Horolan did not make as its backup (the user's own, or the
// backup the user opened and worked in) is never replaced: it goes to the trash, and the user is
// told where, since nothing asked before it moved.
TEST(Exit, AFileOfTheUsersUnderTheBackupsNameIsSetAsideAndTold) {
    // Both with and without a trash, since the message's last sentence and where the file goes
    // depend on it.
    for (const bool withTrash : {true, false}) {
        SCOPED_TRACE(withTrash);
        MainWindowHarness h;
        const ScopedHome home(h.Path(QStringLiteral("home")), withTrash);
        const QString path = h.Path(QStringLiteral("work.mdb"));
        const QString backup = h.Path(QStringLiteral("work.bak"));
        MakeStandardDatabase(path);
        // Bytes that are not a backup Horolan made, so the exit must treat work.bak as the user's
        // file.
        WriteFileBytes(backup, "what I recovered and worked on");
        frmMain& w = h.LoadWith(path);
        const QString keptAs = h.Path(QStringLiteral("work (replaced).bak"));
        h.Script.ExpectMsgBox(
            QStringLiteral("The file %1 has the name of the database's backup, but it is not a "
                           "backup that Horolan made, so it was not replaced. %2")
                .arg(backup, withTrash ? QStringLiteral("It is in the trash now.")
                                       : QStringLiteral("It is kept as %1.").arg(keptAs)),
            QStringLiteral("Horolan"), MsgIcon::Information, MsgButtons::OK);
        w.mnuFileExit->trigger();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(ReadFileBytes(withTrash ? home.Trashed(QStringLiteral("work.bak")) : keptAs),
                  QByteArray("what I recovered and worked on"));
        // After setting the user's file aside, the exit still writes its own backup under
        // work.bak.
        EXPECT_EQ(CountRows(backup, QStringLiteral("Sessions")), 2);  // the new backup
    }
}

// Opened through a symbolic link, the database is worked on where the link leads: after the exit
// the link is still a link, the file it leads to holds every session and has the backup beside it,
// and the name the user chose is the one shown and remembered.
TEST(Exit, ADatabaseOpenedThroughALinkStaysWhereTheLinkLeads) {
    MainWindowHarness h;
    ASSERT_TRUE(QDir().mkpath(h.Path(QStringLiteral("shared"))));
    ASSERT_TRUE(QDir().mkpath(h.Path(QStringLiteral("home"))));
    const QString target = h.Path(QStringLiteral("shared/real.mdb"));
    const QString link = h.Path(QStringLiteral("home/work.mdb"));
    MakeStandardDatabase(target);
    // The symbolic link home/work.mdb leads to shared/real.mdb.
    ASSERT_TRUE(QFile::link(target, link));

    frmMain& w = h.LoadWith(link);
    EXPECT_EQ(w.DataBaseFile->text(), link);
    // Two clicks of comLogIn with the clock advanced between them add a third session to the
    // standard two.
    w.comLogIn->click();  // a session of this run
    h.Time.Advance(600);
    w.comLogIn->click();
    w.mnuFileExit->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Only the link is in home: neither the compaction nor the backup replaced the link with a
    // file or put anything beside it.
    EXPECT_EQ(QDir(h.Path(QStringLiteral("home")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{QStringLiteral("work.mdb")});
    EXPECT_EQ(CountRows(target, QStringLiteral("Sessions")), 3);
    // The backup sits beside the target and is named after it, not after the link.
    EXPECT_EQ(CountRows(h.Path(QStringLiteral("shared/real.bak")), QStringLiteral("Sessions")), 3);
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), link);
}
