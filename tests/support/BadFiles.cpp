#include "BadFiles.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>

#include "ChildProcess.h"
#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "Unprivileged.h"
#include "db/DatabaseFiles.h"
#include "db/Workspace.h"

namespace {

using S = BadFileSetting;

void SetMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

QString Written(const QString& path, const QByteArray& bytes) {
    WriteFileBytes(path, bytes);
    return path;
}

QString Noise(const QString& path) {
    QByteArray noise(8192, Qt::Uninitialized);
    QRandomGenerator seeded(42);
    for (char& c : noise) {
        c = static_cast<char>(seeded.bounded(256));
    }
    return Written(path, noise);
}

// An SQLite database with a table of the name Horolan uses, but none of Horolan's marks.
QString OtherProgramsDatabase(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE TABLE Clients(x); INSERT INTO Clients VALUES (1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

QString CutShort(const QString& path) {
    MakeHorolanDatabase(path, 200);
    const QByteArray bytes = ReadFileBytes(path);
    return Written(path, bytes.left(bytes.size() / 2));
}

// Whole in length, but the first page, which holds the list of tables, is overwritten past its
// header: the file cannot be read as a database.
QString Damaged(const QString& path) {
    MakeHorolanDatabase(path, 200);
    QByteArray bytes = ReadFileBytes(path);
    for (int i = 100; i < 4096; ++i) {
        bytes[i] = static_cast<char>(0xA5 ^ i);
    }
    return Written(path, bytes);
}

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message ? message : "") << sql;
    sqlite3_free(message);
}

// A Horolan database whose format number is beyond the one this program knows.
QString NewerFormat(const QString& path) {
    MakeHorolanDatabase(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    Exec(db, "PRAGMA user_version = 99");
    sqlite3_close(db);
    return path;
}

// Another Horolan file's log: the other file had fewer sessions, and its last run deleted some of
// them and rewrote the rest.
QString OtherHorolanFilesLog(const QString& folder) {
    const QString path = MakeHorolanDatabase(folder + "/work.mdb", 40);
    const QString other = MakeHorolanDatabase(folder + "/other.mdb", 20);
    WriteFileBytes(path + "-wal", LogOfChanges(other,
                                               "DELETE FROM Sessions WHERE SessionNo > 12; "
                                               "UPDATE Sessions SET Memo = 'the other file''s session'"));
    return path;
}

// The log Horolan itself leaves when it is killed while another file, of 20 sessions, is open:
// its opening's first write, then a session's description typed.
QString LogOfHorolanOnAnotherFile(const QString& folder) {
    const QString path = MakeHorolanDatabase(folder + "/work.mdb", 40);
    const QString other = MakeHorolanDatabase(folder + "/other.mdb", 20);
    QByteArray log;
    {
        auto db = Workspace::OpenDatabase(other);
        db->Execute(
            QStringLiteral("UPDATE Sessions SET Memo = 'typed in the other file' WHERE SessionNo = 3"));
        log = ReadFileBytes(other + "-wal");
    }
    EXPECT_GT(log.size(), 32) << "no log was left";
    WriteFileBytes(path + "-wal", log);
    return path;
}

// Another program's log: its pages hold another program's first page and tables.
QString OtherProgramsLog(const QString& folder, int pageSize) {
    const QString path = MakeHorolanDatabase(folder + "/work.mdb", 40);
    const QString other = folder + "/other.db";
    sqlite3* db = nullptr;
    sqlite3_open(other.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("PRAGMA page_size = %1; PRAGMA journal_mode = WAL; CREATE TABLE notes(x);")
                 .arg(pageSize)
                 .toUtf8()
                 .constData());
    sqlite3_close(db);
    WriteFileBytes(path + "-wal",
                   LogOfChanges(other, "CREATE TABLE more(y); INSERT INTO notes VALUES (randomblob(9000));"));
    return path;
}

// The common slip after a crash: the backup, the file as it was before the last compaction, is
// copied over the database while the crash's log, written on the compacted file, still lies
// beside it.
QString RestoredBackupBesideTheCrashLog(const QString& folder) {
    const QString path = MakeHorolanDatabase(folder + "/work.mdb", 60);
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        Exec(db, "DELETE FROM Sessions WHERE SessionNo % 3 = 0");
        sqlite3_close(db);
    }
    const QString backup = folder + "/work.bak";
    WriteFileBytes(backup, ReadFileBytes(path));
    {
        // The compaction at exit: the backup keeps the old file, the database is the packed copy.
        const QString packed = folder + "/packed.mdb";
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        Exec(db, QStringLiteral("VACUUM INTO '%1'").arg(packed).toUtf8().constData());
        sqlite3_close(db);
        WriteFileBytes(path, ReadFileBytes(packed));
        QFile::remove(packed);
    }
    const QByteArray log = LogOfChanges(path,
                                        "INSERT INTO Sessions (SessProj, DateOn, Memo) SELECT SessProj, "
                                        "datetime(DateOn, '+1 year'), Memo || ' again' FROM Sessions; "
                                        "UPDATE Sessions SET Memo = 'rewritten' WHERE SessionNo % 2 = 0");
    WriteFileBytes(path, ReadFileBytes(backup));
    WriteFileBytes(path + "-wal", log);
    return path;
}

QString Folder(const QString& path) {
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}

QString WithMode(const QString& path, mode_t mode) {
    MakeHorolanDatabase(path);
    SetMode(path, mode);
    return path;
}

// A good database, writable itself, in a folder that cannot be written to.
QString InLockedFolder(const QString& folder) {
    const QString locked = Folder(folder + QStringLiteral("/locked"));
    const QString path = WithMode(locked + QStringLiteral("/work.mdb"), 0666);
    SetMode(locked, 0555);
    return path;
}

// A good database in a folder that only its owner may open (root, when the tests run as root).
QString InClosedFolder(const QString& folder) {
    const QString closed = Folder(folder + QStringLiteral("/closed"));
    const QString path = MakeHorolanDatabase(closed + QStringLiteral("/work.mdb"));
    SetMode(closed, 0600);
    return path;
}

// A good database, writable itself, beside a log of rows left by a program that was killed, a log
// the user may read but not change (another user's, when the tests run as root).
QString WithOthersLog(const QString& path) {
    WithMode(path, 0666);
    EXPECT_TRUE(AddClientLeftInTheLog(path, QStringLiteral("Left in the log")));
    SetMode(path + QStringLiteral("-wal"), 0444);
    return path;
}

// Fills the disk: nothing more can be written on it.
QString FullDisk(const QString& folder) {
    QFile filler(folder + QStringLiteral("/filler"));
    EXPECT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    return folder + QStringLiteral("/new.mdb");
}

// Ends a child process with the test's verdict, its messages written out first.
int Verdict() {
    std::fflush(stdout);
    std::fflush(stderr);
    return ::testing::Test::HasFailure() ? 1 : 0;
}

// Puts a small disk of its own on `folder`, seen only by this process.
bool MountOwnDisk(const QString& folder) {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=1m") == 0;
}

constexpr int kNoDisk = 97;
constexpr int kNoReadOnlyDisk = 96;

}  // namespace

QString MakeHorolanDatabase(const QString& path, int sessions) {
    FixtureBuilder fixture(path);
    const qint64 client = fixture.AddClient(QStringLiteral("Acme"));
    const qint64 project = fixture.AddProject(QStringLiteral("Garden"), client);
    for (int i = 0; i < sessions; ++i) {
        fixture.AddSession(project, DateTime::FromParts(2026, 1, 1) + i * 3600, std::nullopt,
                           QString(300, QLatin1Char('a' + i % 26)));
    }
    fixture.Close();
    return path;
}

QByteArray LogOfChanges(const QString& path, const char* sql) {
    const QByteArray before = ReadFileBytes(path);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    Exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0");
    Exec(db, sql);
    const QByteArray log = ReadFileBytes(path + "-wal");
    sqlite3_close(db);
    WriteFileBytes(path, before);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    EXPECT_GT(log.size(), 32) << "no log was left";
    return log;
}

QString MakeIndexDisagreeing(const QString& path) {
    MakeHorolanDatabase(path, 200);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The index is taken out of the schema (its pages stay), the dates change without it, and it
    // is put back as it was.
    QByteArray sql;
    QByteArray root;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql, rootpage FROM sqlite_master WHERE name = 'byDate'", -1, &st,
                           nullptr);
        EXPECT_EQ(sqlite3_step(st), SQLITE_ROW);
        sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        root = QByteArray::number(sqlite3_column_int64(st, 1));
        sqlite3_finalize(st);
    }
    Exec(db, "PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE name = 'byDate'");
    sqlite3_close(db);
    sqlite3_open(path.toUtf8().constData(), &db);
    Exec(db, "UPDATE Sessions SET DateOn = datetime(DateOn, '+7 days') WHERE SessionNo % 2 = 0");
    Exec(db,
         "PRAGMA writable_schema = ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) "
         "VALUES ('index', 'byDate', 'Sessions', " +
             root + ", '" + sql + "')");
    sqlite3_close(db);
    return path;
}

const std::vector<StrayLog>& StrayLogs() {
    static const std::vector<StrayLog> logs = {
        {"another Horolan file's log", OtherHorolanFilesLog, 40},
        {"the log Horolan left on another file", LogOfHorolanOnAnotherFile, 40},
        {"another program's log", [](const QString& f) { return OtherProgramsLog(f, 4096); }, 40},
        {"a log of another page size", [](const QString& f) { return OtherProgramsLog(f, 1024); }, 40},
        {"a restored backup beside the crash's log", RestoredBackupBesideTheCrashLog, 40},
    };
    return logs;
}

const std::vector<BadFile>& BadFilesToOpen() {
    static const std::vector<BadFile> files = {
        {"text", S::AsItIs,
         [](const QString& f) {
             return Written(f + "/notes.mdb", "Monday: garden, 3 hours\nTuesday: shed\n");
         }},
        {"empty", S::AsItIs, [](const QString& f) { return Written(f + "/empty.mdb", QByteArray()); }},
        {"noise", S::AsItIs, [](const QString& f) { return Noise(f + "/random.mdb"); }},
        {"another program's database", S::AsItIs,
         [](const QString& f) { return OtherProgramsDatabase(f + "/other.mdb"); }},
        {"cut short", S::AsItIs, [](const QString& f) { return CutShort(f + "/halved.mdb"); }},
        {"damaged", S::AsItIs, [](const QString& f) { return Damaged(f + "/damaged.mdb"); }},
        {"an index disagreeing with its table", S::AsItIs,
         [](const QString& f) { return MakeIndexDisagreeing(f + "/work.mdb"); }},
        {"of a newer format", S::AsItIs, [](const QString& f) { return NewerFormat(f + "/newer.mdb"); }},
        {"absent", S::AsItIs, [](const QString& f) { return f + "/absent.mdb"; }},
        {"in a missing folder", S::AsItIs, [](const QString& f) { return f + "/no/such/folder.mdb"; }},
        {"a folder", S::AsItIs, [](const QString& f) { return Folder(f + "/work.mdb"); }},
        {"unreadable", S::OrdinaryUser, [](const QString& f) { return WithMode(f + "/work.mdb", 0000); }},
        {"read-only", S::OrdinaryUser, [](const QString& f) { return WithMode(f + "/work.mdb", 0444); }},
        {"in a read-only folder", S::OrdinaryUser, [](const QString& f) { return InLockedFolder(f); }},
        {"in a folder that cannot be opened", S::OrdinaryUser,
         [](const QString& f) { return InClosedFolder(f); }},
        {"beside another user's log", S::OrdinaryUser,
         [](const QString& f) { return WithOthersLog(f + "/work.mdb"); }},
        {"on a read-only disk", S::ReadOnlyDisk,
         [](const QString& f) { return MakeHorolanDatabase(f + "/work.mdb"); }},
        {"on a full disk", S::OwnDisk,
         [](const QString& f) {
             const QString path = MakeHorolanDatabase(f + "/work.mdb");
             FullDisk(f);
             return path;
         }},
        {"in use", S::HeldOpen, [](const QString& f) { return MakeHorolanDatabase(f + "/work.mdb"); }},
    };
    return files;
}

const std::vector<BadFile>& BadPlacesToWrite() {
    static const std::vector<BadFile> places = {
        {"into a missing folder", S::AsItIs, [](const QString& f) { return f + "/no such folder/new.mdb"; }},
        {"onto a folder", S::AsItIs, [](const QString& f) { return Folder(f + "/new.mdb"); }},
        {"into a read-only folder", S::OrdinaryUser,
         [](const QString& f) {
             const QString locked = Folder(f + "/locked");
             SetMode(locked, 0555);
             return locked + "/new.mdb";
         }},
        {"onto a read-only disk", S::ReadOnlyDisk, [](const QString& f) { return f + "/new.mdb"; }},
        {"onto a full disk", S::OwnDisk, [](const QString& f) { return FullDisk(f); }},
    };
    return places;
}

const BadFile& BadFileNamed(const char* name) {
    for (const auto* list : {&BadFilesToOpen(), &BadPlacesToWrite()}) {
        for (const BadFile& file : *list) {
            if (qstrcmp(file.Name, name) == 0) {
                return file;
            }
        }
    }
    ADD_FAILURE() << "no bad file named " << name;
    return BadFilesToOpen().front();
}

void TryBadFile(const BadFile& file, const std::function<void(const QString& path)>& body) {
    SCOPED_TRACE(file.Name);
    TempFolder folder;
    switch (file.Setting) {
        case S::AsItIs:
            body(file.Make(folder.Path()));
            return;
        case S::HeldOpen: {
            const QString path = file.Make(folder.Path());
            const auto held = Workspace::OpenDatabase(path);
            body(path);
            return;
        }
        case S::OrdinaryUser: {
            SetMode(folder.Path(), 0777);
            const QString path = file.Make(folder.Path());
            EXPECT_EQ(RunUnprivileged([&] {
                          body(path);
                          return Verdict();
                      }),
                      0)
                << "as an ordinary user";
            return;
        }
        case S::OwnDisk:
        case S::ReadOnlyDisk: {
            const bool readOnly = file.Setting == S::ReadOnlyDisk;
            const int code = RunInChild([&] {
                if (!MountOwnDisk(folder.Path())) {
                    return kNoDisk;
                }
                const QString path = file.Make(folder.Path());
                if (readOnly && mount(nullptr, QFile::encodeName(folder.Path()).constData(), nullptr,
                                      MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                    return kNoReadOnlyDisk;
                }
                body(path);
                return Verdict();
            });
            EXPECT_NE(code, kNoDisk) << "no disk of its own could be mounted (that needs root)";
            EXPECT_NE(code, kNoReadOnlyDisk) << "the disk could not be made read-only";
            EXPECT_EQ(code, 0) << "on a disk of its own";
            return;
        }
    }
}
