/*
 * Checks the second line of the messages shown when a file cannot be opened, created or copied to.
 * The case lists come from BadFiles.h. ForEveryCase looks up each case's name in a map of expected
 * reasons, and TryBadFile sets up each case and hands its path to a check. The checks drive File
 * Open, File New and File Copy through MainWindowHarness. They also verify that a refused file
 * keeps its bytes, that a failed File New leaves the target folder as it was, and that the
 * database open before stays open.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <map>
#include <string>

#include "BadFiles.h"
#include "MainWindowHarness.h"

// The messages that name a file the program cannot use say why on their second line.

namespace {

const QString DatabaseError = QStringLiteral("Database Error");

// The absolute folder of a path, as the messages name it; for a path in a missing folder this is
// the missing folder itself.
QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// Every entry, hidden and system ones included, so that a stray log or temporary file left by a
// failed write is noticed.
QStringList EntriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The second line expected for each case of a list, from the case's path; a case missing here fails.
using Reasons = std::map<std::string, std::function<QString(const QString& path)>>;

// Runs check once per bad file; a case with no expected reason gets one ADD_FAILURE and the loop
// moves on, so one omission does not hide the other cases.
void ForEveryCase(
    const std::vector<BadFile>& files, const Reasons& reasons,
    const std::function<void(const char* name, const QString& path, const QString& reason)>& check) {
    for (const BadFile& file : files) {
        const auto found = reasons.find(file.Name);
        if (found == reasons.end()) {
            ADD_FAILURE() << "no message is expected for the bad file \"" << file.Name << '"';
            continue;
        }
        // The reason is built from the path TryBadFile made, since several messages name that path
        // or its folder.
        TryBadFile(file, [&](const QString& path) { check(file.Name, path, found->second(path)); });
    }
}

// UTF-8 text for a reason that does not depend on the path.
QString Fixed(const char* text) {
    return QString::fromUtf8(text);
}

// Reasons for a place where a new file cannot be written, shared by the File New and File Copy
// tests and built once on first use.
const Reasons& WritingReasons() {
    static const Reasons reasons = {
        {"into a missing folder",
         [](const QString& p) {
             return QStringLiteral("The folder ") + FolderOf(p) + QStringLiteral(" does not exist.");
         }},
        {"onto a folder",
         [](const QString& p) { return p + QStringLiteral(" is the name of a folder, not of a file."); }},
        {"into a read-only folder",
         [](const QString& p) {
             return QStringLiteral("You have no permission to write in the folder ") + FolderOf(p) +
                    QStringLiteral(".");
         }},
        {"onto a read-only disk",
         [](const QString& p) {
             return QStringLiteral("The folder ") + FolderOf(p) +
                    QStringLiteral(" is on a disk that can only be read.");
         }},
        {"onto a full disk", [](const QString&) { return Fixed("The disk is full."); }},
    };
    return reasons;
}

}  // namespace

TEST(FileReasons, CantOpenSaysWhyTheFileCannotBeOpened) {
    // Some cases share a reason: text, empty and noise all read as "not a Horolan database", and
    // damaged and the index case both read as damaged.
    const Reasons reasons = {
        {"text", [](const QString&) { return Fixed("The file is not a Horolan database."); }},
        {"empty", [](const QString&) { return Fixed("The file is not a Horolan database."); }},
        {"noise", [](const QString&) { return Fixed("The file is not a Horolan database."); }},
        {"another program's database",
         [](const QString&) {
             return Fixed("The file is a database of another program, not a Horolan database.");
         }},
        {"cut short",
         [](const QString&) {
             return Fixed("The file is a Horolan database, but it has been cut short: its end is missing.");
         }},
        {"damaged",
         [](const QString&) { return Fixed("The file is a Horolan database, but it is damaged."); }},
        {"an index disagreeing with its table",
         [](const QString&) { return Fixed("The file is a Horolan database, but it is damaged."); }},
        {"of a newer format",
         [](const QString&) {
             return Fixed(
                 "The file was written by a newer version of Horolan, which stores its data in a way this "
                 "version does not know: open it with that version.");
         }},
        {"absent", [](const QString&) { return Fixed("There is no file of that name."); }},
        {"in a missing folder",
         [](const QString& p) {
             return QStringLiteral("The folder ") + FolderOf(p) + QStringLiteral(" does not exist.");
         }},
        {"a folder", [](const QString&) { return Fixed("That is the name of a folder, not of a file."); }},
        {"unreadable", [](const QString&) { return Fixed("You have no permission to read the file."); }},
        {"read-only",
         [](const QString&) {
             return Fixed(
                 "You have no permission to change the file, and Horolan writes to its database as you "
                 "work.");
         }},
        {"in a read-only folder",
         [](const QString& p) {
             return QStringLiteral("You have no permission to write in its folder ") + FolderOf(p) +
                    QStringLiteral(", where Horolan keeps a log of the changes beside the file.");
         }},
        {"in a folder that cannot be opened",
         [](const QString& p) {
             return QStringLiteral("You have no permission to open the folder ") + FolderOf(p) +
                    QStringLiteral(", so the file in it cannot be reached.");
         }},
        {"beside another user's log",
         [](const QString& p) {
             // This reason names the log file itself, the path with -wal appended, rather than its
             // folder.
             return QStringLiteral("You have no permission to read and change ") + p +
                    QStringLiteral(
                        "-wal, the log of changes beside the file, which Horolan needs to open it.");
         }},
        {"on a read-only disk",
         [](const QString&) {
             return Fixed(
                 "The file is on a disk that can only be read, and Horolan writes to its database as you "
                 "work.");
         }},
        {"on a full disk", [](const QString&) { return Fixed("The disk is full."); }},
        {"in use", [](const QString&) { return Fixed("The file is in use by another program."); }},
    };
    ForEveryCase(BadFilesToOpen(), reasons, [](const char*, const QString& path, const QString& reason) {
        MainWindowHarness h;
        frmMain& w = h.Load();
        // Only a regular file's bytes can be compared; folders and absent paths skip the check.
        const bool isFile = QFileInfo(path).isFile();
        const QByteArray before = isFile ? ReadFileBytes(path) : QByteArray();
        h.Script.ExpectOpenFile(path).ExpectMsgBox(QStringLiteral("Can't open ") + path + u'\n' + reason,
                                                   DatabaseError, MsgIcon::Exclamation, MsgButtons::OK);
        w.mnuFileOpen->trigger();
        EXPECT_FALSE(h.State.DatabaseOpen);
        EXPECT_EQ(h.State.CurrentDatabase, QStringLiteral("No current database"));
        // Two calls, the open dialog and one message box, so the refusal asks nothing more.
        EXPECT_EQ(h.Script.Calls().size(), 2u);
        // A refused file stays byte for byte as it was.
        if (isFile) {
            EXPECT_EQ(ReadFileBytes(path), before) << "changed";
        }
    });
}

// File New at a place where no file can be written: the number, then why. The place is tried
// before anything is closed, so the database that was open stays open, and nothing is left there.
TEST(FileReasons, ANewDatabaseThatCannotBeWrittenSaysWhy) {
    // The number each File New case shows before its reason, keyed by case name; numbers.at throws
    // for a name missing from this map.
    const std::map<std::string, int> numbers = {
        {"into a missing folder", 14}, {"onto a folder", 3204},  {"into a read-only folder", 14},
        {"onto a read-only disk", 14}, {"onto a full disk", 13},
    };
    ForEveryCase(
        BadPlacesToWrite(), WritingReasons(),
        [&](const char* name, const QString& path, const QString& reason) {
            MainWindowHarness h;
            const QString work = h.Path(QStringLiteral("work.mdb"));
            MakeStandardDatabase(work);
            frmMain& w = h.LoadWith(work);
            // Listed before File New so the comparison below shows the failed creation left
            // nothing in the target's folder.
            const QStringList before = EntriesOf(FolderOf(path));
            h.Script.ExpectSaveFile(path);
            // A target that already exists first raises the File Exists question, here with Yes,
            // No and Cancel, and Yes lets the write actually be tried.
            if (QFileInfo::exists(path)) {
                h.Script.ExpectMsgBox(
                    QStringLiteral("Database file ") + path + QStringLiteral(" exists. Continue?"),
                    QStringLiteral("File Exists"), MsgIcon::None, MsgButtons::YesNoCancel, MsgResult::Yes);
            }
            // The two spaces after "error:" are part of the expected text.
            h.Script.ExpectMsgBox(QStringLiteral("Database creation failed with error:  ") +
                                      QString::number(numbers.at(name)) + u'\n' + reason,
                                  QStringLiteral("Database Failure"), MsgIcon::Exclamation, MsgButtons::OK);
            w.mnuFileNew->trigger();
            EXPECT_TRUE(h.State.DatabaseOpen);
            EXPECT_EQ(h.State.CurrentDatabase, work);
            // The projects are still listed, so the window neither reloaded nor cleared the open
            // database.
            EXPECT_EQ(ListedProjects(w), (QStringList{QStringLiteral("Garden"), QStringLiteral("Shed")}));
            EXPECT_EQ(EntriesOf(FolderOf(path)), before) << "left behind";
        });
}

// File Copy to a place where no file can be written: why, told once (the system's own description
// says the same in other words and is left out); the database that was open is open again.
TEST(FileReasons, ACopyThatCannotBeWrittenSaysWhyOnce) {
    // Uses the same places and reasons as File New, but the copy message carries no number.
    ForEveryCase(BadPlacesToWrite(), WritingReasons(),
                 [](const char*, const QString& path, const QString& reason) {
                     MainWindowHarness h;
                     const QString work = h.Path(QStringLiteral("work.mdb"));
                     MakeStandardDatabase(work);
                     frmMain& w = h.LoadWith(work);
                     h.Script.ExpectSaveFile(path);
                     // File Copy's overwrite question offers only Yes and No, unlike File New's.
                     if (QFileInfo::exists(path)) {
                         h.Script.ExpectMsgBox(
                             QStringLiteral("Database file ") + path + QStringLiteral(" exists. Continue?"),
                             QStringLiteral("File Exists"), MsgIcon::None, MsgButtons::YesNo, MsgResult::Yes);
                     }
                     // The title is "Copy File", not the "Database Failure" of File New.
                     h.Script.ExpectMsgBox(QStringLiteral("File copy failed: ") + reason,
                                           QStringLiteral("Copy File"), MsgIcon::Exclamation, MsgButtons::OK);
                     w.mnuFileCopy->trigger();
                     EXPECT_TRUE(h.State.DatabaseOpen);
                     EXPECT_EQ(h.State.CurrentDatabase, work);
                 });
}
