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
    EXPECT_EQ(RunInChild([&]() -> int {
                  auto db = Workspace::OpenDatabase(path);
                  auto clients = OpenClientsTable(*db);
                  clients->AddNew();
                  clients->SetField(QStringLiteral("Client"), QStringLiteral("Left in the log"));
                  clients->Update();
                  _exit(0);  // no destructor closes the database
              }),
              0);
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
