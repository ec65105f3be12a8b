/*
 * Merges another copy of the database into this one and checks each stage. ReadImportPath opens
 * the other file, together with what its write-ahead log holds, and turns its sessions into
 * records. PlanImport matches them to this file's sessions by start second and marks present ones
 * whose log-off or description differ, keeping this file's values beside the imported ones.
 * ApplyImport then adds the new sessions and writes imported values only where TakeImported is
 * set, deleting nothing. Reading must leave the other file's folder byte for byte, and bad files
 * or logs that are not the file's own are refused or left out.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include "QStringPrinter.h"

#include "BadFiles.h"
#include "ChildProcess.h"
#include "FixtureBuilder.h"
#include "ImportFixtures.h"
#include "TempFolder.h"
#include "db/Catalogue.h"
#include "db/Schema.h"
#include "db/SessionLog.h"
#include "db/Workspace.h"
#include "exchange/DatabaseImport.h"
#include "exchange/ImportPlan.h"

namespace {

// Same unchecked parse as in the other tests: each text must be one FromIso accepts.
DateTime At(const char* iso) {
    return *DateTime::FromIso(QString::fromUtf8(iso));
}

// Every file in the folder, hidden ones too, with its bytes: "exactly as it was", and nothing beside.
QMap<QString, QByteArray> FolderBytes(const QString& folder) {
    // Keyed by file name, so a file that reading creates shows up as an extra key. Hidden and
    // System take in files that a plain listing skips.
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        files.insert(name, ReadFileBytes(dir.filePath(name)));
    }
    return files;
}

// One line per session with its project's title, in order of start. A running session shows an
// empty log-off, and the inner join leaves out any session without a project.
QStringList Sessions(Database& db) {
    QStringList rows;
    Statement st = db.SharedConnection()->Prepare(std::string(
        "SELECT p.ProjTitle || '|' || s.DateOn || '|' || ifnull(s.DateOff, '') || '|' || ifnull(s.Memo, '') "
        "FROM Sessions s JOIN Projects p ON p.ProjectNo = s.SessProj ORDER BY s.DateOn"));
    while (st.Step()) {
        rows << st.Text(0);
    }
    return rows;
}

// The plan session that starts in that second, or null when there is none. The tests dereference
// the result directly.
const ImportPlan::Session* SessionAt(const ImportPlan& plan, const char* on) {
    for (const ImportPlan::Session& session : plan.Sessions) {
        if (session.On == At(on)) {
            return &session;
        }
    }
    return nullptr;
}

}  // namespace

// This computer's file and the other's: one session both hold alike, one each whose log-off or
// description the other changed, one the other added under a client and project of its own, one
// still logging there, one this file deleted, and one only this file holds.
class MergeTest : public ::testing::Test {
  protected:
    // Compared by start: 2026-03-02 09:00 is alike in both files, 11:00 ends at 12:30 in the other
    // file, 13:00 has a longer description there, and 2026-03-04 09:00 exists only here. The other
    // file also holds Shop under Bluepath with one finished session and one still running, plus a
    // session on 2026-03-01 that this file lacks, and it spells its project "website".
    void SetUp() override {
        here_ = std::make_unique<FixtureBuilder>(folder_.File(QStringLiteral("work.mdb")));
        const qint64 acme = here_->AddClient(QStringLiteral("Acme"));
        const qint64 website = here_->AddProject(QStringLiteral("Website"), acme);
        here_->AddSession(website, At("2026-03-02 09:00:00"), At("2026-03-02 10:00:00"),
                          QStringLiteral("Menu"));
        here_->AddSession(website, At("2026-03-02 11:00:00"), At("2026-03-02 12:00:00"),
                          QStringLiteral("Header"));
        here_->AddSession(website, At("2026-03-02 13:00:00"), At("2026-03-02 14:00:00"),
                          QStringLiteral("Footer"));
        here_->AddSession(website, At("2026-03-04 09:00:00"), At("2026-03-04 09:30:00"),
                          QStringLiteral("Only here"));

        const QString otherPath = otherFolder_.File(QStringLiteral("work (laptop).mdb"));
        FixtureBuilder other(otherPath);
        const qint64 acme2 = other.AddClient(QStringLiteral("Acme"));
        const qint64 website2 = other.AddProject(QStringLiteral("website"), acme2);
        const qint64 shop =
            other.AddProject(QStringLiteral("Shop"), other.AddClient(QStringLiteral("Bluepath")));
        other.AddSession(website2, At("2026-03-02 09:00:00"), At("2026-03-02 10:00:00"),
                         QStringLiteral("Menu"));
        other.AddSession(website2, At("2026-03-02 11:00:00"), At("2026-03-02 12:30:00"),
                         QStringLiteral("Header"));
        other.AddSession(website2, At("2026-03-02 13:00:00"), At("2026-03-02 14:00:00"),
                         QStringLiteral("Footer and links"));
        other.AddSession(shop, At("2026-03-03 09:00:00"), At("2026-03-03 10:00:00"), QStringLiteral("Cart"));
        other.AddSession(shop, At("2026-03-03 15:00:00"), std::nullopt, QStringLiteral("Still going"));
        other.AddSession(website2, At("2026-03-01 08:00:00"), At("2026-03-01 08:45:00"),
                         QStringLiteral("Deleted here"));
        // Closed here so the other file is complete and released before any test reads it; here_
        // stays open for the tests.
        other.Close();
        otherPath_ = otherPath;
    }

    TempFolder folder_;
    TempFolder otherFolder_;
    std::unique_ptr<FixtureBuilder> here_;
    QString otherPath_;
};

// Expects two new sessions, three present and the running one refused. Of the present ones, 11:00
// and 13:00 differ.
TEST_F(MergeTest, SessionsAreNewPresentOrDifferentWithBothValues) {
    const ReadOutcome read = ReadImportPath(otherPath_, ZonedOptions());
    ASSERT_FALSE(read.Refused) << read.Refused->Reason.toStdString();
    EXPECT_EQ(read.Format, ImportFormat::HorolanDatabase);
    Database& db = here_->Db();
    const ImportPlan plan = PlanImport(db, read.Records);

    EXPECT_EQ(plan.SessionsWith(ImportPlan::Fate::New), 2);  // the other's own, and the one deleted here
    EXPECT_EQ(plan.SessionsWith(ImportPlan::Fate::Present), 3);
    EXPECT_EQ(plan.SessionsWith(ImportPlan::Fate::Refused), 1);
    EXPECT_TRUE(SessionAt(plan, "2026-03-03 15:00:00")->Reason.contains(QStringLiteral("still running")));
    EXPECT_EQ(plan.Differences(), 2);
    EXPECT_FALSE(SessionAt(plan, "2026-03-02 09:00:00")->Differs);

    const ImportPlan::Session* later = SessionAt(plan, "2026-03-02 11:00:00");
    ASSERT_TRUE(later->Differs);
    // The plan session holds the imported values and Differs holds this file's: 12:30 there
    // against 12:00 here.
    EXPECT_EQ(later->Off, At("2026-03-02 12:30:00"));
    EXPECT_EQ(later->Differs->Off, At("2026-03-02 12:00:00"));
    EXPECT_EQ(later->Description, QStringLiteral("Header"));
    EXPECT_EQ(later->Differs->Description, QStringLiteral("Header"));
    EXPECT_FALSE(later->Differs->TakeImported);  // this file's stands unless chosen

    const ImportPlan::Session* described = SessionAt(plan, "2026-03-02 13:00:00");
    ASSERT_TRUE(described->Differs);
    EXPECT_EQ(described->Description, QStringLiteral("Footer and links"));
    EXPECT_EQ(described->Differs->Description, QStringLiteral("Footer"));
    // A difference in description alone still carries this file's log-off, equal to the imported
    // one.
    EXPECT_EQ(described->Differs->Off, *described->Off);
    ASSERT_EQ(plan.Projects.size(), 2u);
    // The other file's "website" matches Website whatever its case, and the plan names it as this
    // database spells it. Shop is the second project.
    EXPECT_EQ(plan.Projects[0].Title, QStringLiteral("Website"));  // one name whatever its case
    EXPECT_EQ(plan.Projects[0].State, ImportPlan::Fate::Present);
}

// Only the 13:00 difference is set to take the imported description; the 11:00 one keeps this
// file's log-off.
TEST_F(MergeTest, TheChosenEndingsAreWrittenTheOthersStandAndNothingIsDeleted) {
    Database& db = here_->Db();
    ImportPlan plan = PlanImport(db, ReadImportPath(otherPath_, ZonedOptions()).Records);
    for (ImportPlan::Session& session : plan.Sessions) {
        if (session.Differs && session.On == At("2026-03-02 13:00:00")) {
            session.Differs->TakeImported = true;
        }
    }
    const ImportDone done = ApplyImport(db, plan);
    // Two sessions are added (Cart and the one deleted here) and one is changed, with Shop and
    // Bluepath as the one new project and client. The running session is refused and not written,
    // and no session here is deleted.
    EXPECT_EQ(done.Sessions, 2);
    EXPECT_EQ(done.Changed, 1);
    EXPECT_EQ(done.Projects, 1);
    EXPECT_EQ(done.Clients, 1);
    const QStringList merged{
        "Website|2026-03-01 08:00:00|2026-03-01 08:45:00|Deleted here",
        "Website|2026-03-02 09:00:00|2026-03-02 10:00:00|Menu",
        "Website|2026-03-02 11:00:00|2026-03-02 12:00:00|Header",  // this file's log-off stands
        "Website|2026-03-02 13:00:00|2026-03-02 14:00:00|Footer and links",
        "Shop|2026-03-03 09:00:00|2026-03-03 10:00:00|Cart",
        "Website|2026-03-04 09:00:00|2026-03-04 09:30:00|Only here",
    };
    EXPECT_EQ(Sessions(db), merged);

    // Merging the same file again adds and changes nothing: only the difference left standing is
    // listed again.
    const ImportPlan again = PlanImport(db, ReadImportPath(otherPath_, ZonedOptions()).Records);
    // Nothing is new, because every session the first apply added now has its start second in this
    // file.
    EXPECT_EQ(again.SessionsWith(ImportPlan::Fate::New), 0);
    EXPECT_EQ(again.Differences(), 1);
    const ImportDone none = ApplyImport(db, again);
    // Differences left unchosen write nothing, so all four counts are zero.
    EXPECT_EQ(none.Clients + none.Projects + none.Sessions + none.Changed, 0);
    EXPECT_EQ(Sessions(db), merged);
}

TEST_F(MergeTest, ASessionLoggingHereIsNeverADifference) {
    // The other computer's copy was made after this session ended there; here it is still logging.
    const qint64 shop =
        here_->AddProject(QStringLiteral("Shop"), here_->AddClient(QStringLiteral("Bluepath")));
    // In this test Shop and Bluepath exist here too, and this running session has the start of the
    // other file's finished Cart session.
    here_->AddSession(shop, At("2026-03-03 09:00:00"), std::nullopt, QStringLiteral("Cart, typing"));
    Database& db = here_->Db();
    const ImportPlan plan = PlanImport(db, ReadImportPath(otherPath_, ZonedOptions()).Records);
    const ImportPlan::Session* logging = SessionAt(plan, "2026-03-03 09:00:00");
    // Present, with no Differs even though log-off and description differ, so no choice can
    // overwrite it.
    EXPECT_EQ(logging->State, ImportPlan::Fate::Present);
    EXPECT_FALSE(logging->Differs);
    ApplyImport(db, plan);
    // The empty log-off shows the session is still running after the apply.
    EXPECT_TRUE(Sessions(db).contains(QStringLiteral("Shop|2026-03-03 09:00:00||Cart, typing")));
}

// The other file is made with three sessions. A child process then logs a fourth and leaves
// without closing, so that session is held only in the -wal file beside it.
TEST(Merge, TheOtherFileAndItsLogAreReadAndLeftByteForByte) {
    TempFolder folder;
    const QString path = MakeHorolanDatabase(folder.File(QStringLiteral("other.mdb")), 3);
    // The other computer's program was killed after logging a session: it is in the log alone.
    ASSERT_EQ(RunInChild([&] {
                  auto db = Workspace::OpenDatabase(path);
                  SessionLog::AddFinished(*db, 1, At("2026-02-01 09:00:00"), At("2026-02-01 10:00:00"),
                                          QStringLiteral("in the log"));
                  _exit(0);  // no destructor closes the database
                  // Never reached, since _exit does not return; it only gives the lambda an int
                  // return type.
                  return 0;
              }),
              0);
    // A -wal file that is not empty is there for reading to take in.
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    // Snapshot taken with the log in place, so any change or new file that reading made would
    // show.
    const QMap<QString, QByteArray> before = FolderBytes(folder.Path());

    const ReadOutcome read = ReadImportPath(path, ZonedOptions());
    ASSERT_FALSE(read.Refused) << read.Refused->Reason.toStdString();
    // Three sessions from the main file and the one found only in the log.
    ASSERT_EQ(read.Records.size(), 4u);
    EXPECT_EQ(read.Records.back().Description, QStringLiteral("in the log"));
    EXPECT_EQ(read.Records.back().Project, QStringLiteral("Garden"));
    EXPECT_EQ(read.Records.back().Client, QStringLiteral("Acme"));
    EXPECT_EQ(FolderBytes(folder.Path()), before);
}

// Each kind of bad file must be refused with a reason (matched case-insensitively), give no
// records, and leave the folder unchanged. For the absent file, that means reading creates
// nothing. The format is named in the call, so each file is judged as that kind of database.
TEST(Merge, AFileThatIsNotAWholeHorolanDatabaseIsRefusedAndLeftByteForByte) {
    struct Case {
        const char* name;
        const char* reason;  // a part of it
    };
    const Case cases[] = {
        {"text", "not a database"},
        {"empty", "not a database"},
        {"noise", "not a database"},
        {"another program's database", "not a Horolan database"},
        {"cut short", "damaged"},
        {"damaged", "damaged"},
        {"an index disagreeing with its table", "damaged"},
        {"of a newer format", "newer version"},
        {"absent", "does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString path = BadFileNamed(c.name).Make(folder.Path());
        const QMap<QString, QByteArray> before = FolderBytes(folder.Path());
        const ReadOutcome read = ReadImportPath(path, ZonedOptions(), ImportFormat::HorolanDatabase);
        ASSERT_TRUE(read.Refused);
        EXPECT_TRUE(read.Refused->Reason.contains(QString::fromUtf8(c.reason), Qt::CaseInsensitive))
            << read.Refused->Reason.toStdString();
        EXPECT_TRUE(read.Records.empty());
        EXPECT_EQ(FolderBytes(folder.Path()), before);
    }
}

// A log beside the database that is not the database's own is not read from. The record count
// equals stray.Sessions, the database's own sessions, and the stray log is left as it was.
TEST(Merge, ALogBesideItThatIsNotItsOwnIsLeftOutAndLeftWhereItIs) {
    for (const StrayLog& stray : StrayLogs()) {
        SCOPED_TRACE(stray.Name);
        TempFolder folder;
        const QString path = stray.Make(folder.Path());
        const QMap<QString, QByteArray> before = FolderBytes(folder.Path());
        const ReadOutcome read = ReadImportPath(path, ZonedOptions());
        ASSERT_FALSE(read.Refused) << read.Refused->Reason.toStdString();
        EXPECT_EQ(static_cast<qint64>(read.Records.size()), stray.Sessions);
        EXPECT_EQ(FolderBytes(folder.Path()), before);
    }
}
