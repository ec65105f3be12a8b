#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <functional>

#include "FixtureBuilder.h"
#include "MainWindowHarness.h"
#include "db/Compaction.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

struct WayOut {
    const char* name;
    std::function<void(frmMain&)> leave;
};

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
        WriteFileBytes(h.Path(QStringLiteral("work.bak")), "last run's backup");
        h.Settings.Write(S::StartUp, S::Project, QStringLiteral("Shed"));
        frmMain& w = h.LoadWith(path);
        w.show();
        // What the exit must write itself, not find written already.
        h.Settings.Write(S::StartUp, S::CurrentDatabase, QStringLiteral("stale"));
        h.Settings.Write(S::StartUp, S::Project, QStringLiteral("stale"));
        w.Report().LeftMargin = 720;
        w.Report().TimeColumn = 7000;
        w.Report().ReportFontName = QStringLiteral("Times New Roman");
        w.Report().SavedZoom = 0.75f;
        w.Report().MarginUnits = 1;

        way.leave(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(h.State.CurrentDb);
        EXPECT_TRUE(h.Script.Calls().empty());

        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_NE(ReadFileBytes(h.Path(QStringLiteral("work.bak"))), QByteArray("last run's backup"));
        EXPECT_FALSE(QFileInfo::exists(h.Path(QStringLiteral("vaxor000.mdb"))));
        EXPECT_EQ(CountRows(path, QStringLiteral("Sessions")), 2);
        EXPECT_EQ(CountRows(h.Path(QStringLiteral("work.bak")), QStringLiteral("Sessions")), 2);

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
    // A scratch name that cannot be cleared away: a folder with a file in it.
    const QString scratch = h.Path(QStringLiteral("vaxor000.mdb"));
    ASSERT_TRUE(QDir().mkpath(scratch));
    WriteFileBytes(scratch + QStringLiteral("/inside"), "x");
    const QByteArray before = ReadFileBytes(path);
    const CompactionResult expected = CompactDatabaseFile(path);  // fails the same way, touching nothing
    ASSERT_FALSE(expected.Compacted);
    ASSERT_EQ(ReadFileBytes(path), before);

    frmMain& w = h.LoadWith(path);
    h.Script.ExpectMsgBox(
        QStringLiteral("The database %1 was not compacted as Horolan closed: %2\nThe database file "
                       "itself is unchanged and can be used as it is.")
            .arg(path, expected.Error),
        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    w.mnuFileExit->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(CountRows(path, QStringLiteral("Projects")), 2);
    EXPECT_FALSE(QFileInfo::exists(h.Path(QStringLiteral("work.bak"))));
    EXPECT_EQ(h.Setting(S::StartUp, S::CurrentDatabase), path);
}
