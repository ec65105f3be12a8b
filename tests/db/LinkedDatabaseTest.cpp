#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/Compaction.h"
#include "db/Connection.h"
#include "db/DatabaseFiles.h"
#include "db/FileSync.h"

// A database reached through a symbolic link (often into a synced or shared folder) is worked on
// where the link leads: the link stays a link, and the file it leads to gets every session.

namespace {

constexpr int kSessions = 12;

void MakeDatabase(const QString& path) {
    FixtureBuilder fixture(path);
    const qint64 project =
        fixture.AddProject(QStringLiteral("Garden"), fixture.AddClient(QStringLiteral("Acme")));
    for (int i = 0; i < kSessions; ++i) {
        fixture.AddSession(project, DateTime::FromParts(2025, 3, 1) + i * 3600, std::nullopt,
                           QStringLiteral("session %1").arg(i));
    }
    fixture.Close();
}

QStringList EntriesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

struct LinkedPlace {
    QString Shared;  // the folder the database really lies in
    QString Home;    // the folder of the links
};

LinkedPlace MakePlace(const TempFolder& folder) {
    LinkedPlace place{folder.File(QStringLiteral("shared")), folder.File(QStringLiteral("home"))};
    QDir().mkpath(place.Shared);
    QDir().mkpath(place.Home);
    MakeDatabase(place.Shared + QStringLiteral("/real.mdb"));
    return place;
}

}  // namespace

TEST(LinkedDatabase, IsCompactedWhereTheLinksLeadWithItsBackupBesideIt) {
    const struct {
        const char* what;
        QStringList links;   // each "name=where it leads", made in order inside home
        const char* opened;  // the name the user chose, inside home
    } cases[] = {
        {"a link", {QStringLiteral("work.mdb=../shared/real.mdb")}, "work.mdb"},
        {"a link to a link",
         {QStringLiteral("middle.mdb=../shared/real.mdb"), QStringLiteral("work.mdb=middle.mdb")},
         "work.mdb"},
        {"a folder reached through a link", {QStringLiteral("logs=../shared")}, "logs/real.mdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const LinkedPlace place = MakePlace(folder);
        for (const QString& link : c.links) {
            const QStringList parts = link.split(u'=');
            ASSERT_TRUE(QFile::link(parts[1], place.Home + u'/' + parts[0]));
        }
        const QString target = place.Shared + QStringLiteral("/real.mdb");
        const QString opened = place.Home + u'/' + QLatin1String(c.opened);
        const QStringList homeBefore = EntriesIn(place.Home);

        const CompactionResult result = CompactDatabaseFile(opened);
        EXPECT_TRUE(result.Compacted) << result.Error.toStdString();
        for (const QString& link : c.links) {
            const QString name = place.Home + u'/' + link.split(u'=')[0];
            EXPECT_TRUE(QFileInfo(name).isSymLink()) << name.toStdString();
        }
        EXPECT_EQ(EntriesIn(place.Home), homeBefore);  // nothing was made or left beside the links
        EXPECT_EQ(EntriesIn(place.Shared),
                  (QStringList{QStringLiteral("real.bak"), QStringLiteral("real.mdb")}));
        EXPECT_TRUE(SameFile(opened, target));
        EXPECT_TRUE(IsUntouchedBackup(place.Shared + QStringLiteral("/real.bak")));
        EXPECT_EQ(CountRows(opened, QStringLiteral("Sessions")), kSessions);
    }
}

// SQLite keeps the log of a database reached through a link beside the file the link leads to; the
// flushes made a moment after each keystroke sync that log, and nothing is made beside the link.
TEST(LinkedDatabase, OpensWithItsLogBesideTheFileTheLinkLeadsTo) {
    TempFolder folder;
    const LinkedPlace place = MakePlace(folder);
    const QString link = place.Home + QStringLiteral("/work.mdb");
    ASSERT_TRUE(QFile::link(QStringLiteral("../shared/real.mdb"), link));

    std::unique_ptr<Database> db = OpenDatabaseExclusive(link);
    EXPECT_TRUE(QFileInfo::exists(place.Shared + QStringLiteral("/real.mdb-wal")));
    EXPECT_TRUE(db->SharedConnection()->BeginDeferredSync());
    db->SharedConnection()->EndDeferredSync();
    EXPECT_TRUE(db->SharedConnection()->WaitForDeferredSync());
    db->Close();
    EXPECT_EQ(EntriesIn(place.Home), QStringList{QStringLiteral("work.mdb")});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}
