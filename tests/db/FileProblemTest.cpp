/*
 * Checks that FileProblem explains why a database cannot be opened or written. Each bad file or
 * bad place from BadFiles.h is tried, and the kind that FileProblem works out from the path and
 * the store's error must match the one this file expects. When the place itself shows nothing
 * wrong, the explanation falls back to a fixed hint or to the store's own message.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <map>
#include <string>

#include "BadFiles.h"
#include "TempFolder.h"
#include "db/DatabaseFiles.h"
#include "db/FileCopy.h"
#include "db/FileProblem.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

namespace {

using Kind = FileProblem::Kind;

// The kind each case of a list must be told as; a case missing here fails the test.
void ExpectEveryCase(const std::vector<BadFile>& files, const std::map<std::string, Kind>& expected,
                     const std::function<void(const QString& path, Kind kind)>& check) {
    // Every case in the list must have an expected kind; a name missing from the map is reported
    // and skipped, so a new bad file cannot pass untested.
    for (const BadFile& file : files) {
        const auto found = expected.find(file.Name);
        if (found == expected.end()) {
            ADD_FAILURE() << "no reason is expected for the bad file \"" << file.Name << '"';
            continue;
        }
        // TryBadFile calls the check with the path of the bad file it has made.
        TryBadFile(file, [&](const QString& path) { check(path, found->second); });
    }
}

}  // namespace

// Each bad file is refused by the store and told by its own reason.
TEST(FileProblem, TellsWhyEachBadFileCannotBeOpened) {
    const std::map<std::string, Kind> reasons = {
        {"text", Kind::NotAHorolanDatabase},
        {"empty", Kind::NotAHorolanDatabase},
        {"noise", Kind::NotAHorolanDatabase},
        {"another program's database", Kind::OtherProgramsDatabase},
        {"cut short", Kind::CutShort},
        {"damaged", Kind::Damaged},
        {"an index disagreeing with its table", Kind::Damaged},
        {"of a newer format", Kind::NewerFormat},
        {"absent", Kind::Missing},
        {"in a missing folder", Kind::FolderMissing},
        {"a folder", Kind::Folder},
        {"unreadable", Kind::NoPermissionToRead},
        {"read-only", Kind::NoPermissionToWrite},
        {"in a read-only folder", Kind::NoPermissionToWriteFolder},
        {"in a folder that cannot be opened", Kind::FolderClosed},
        {"beside another user's log", Kind::LogNotUsable},
        {"on a read-only disk", Kind::ReadOnlyDisk},
        {"on a full disk", Kind::DiskFull},
        {"in use", Kind::InUse},
    };
    // Opening must throw; OfOpening then looks at the path and the error together to decide the
    // kind.
    ExpectEveryCase(BadFilesToOpen(), reasons, [](const QString& path, Kind kind) {
        try {
            Workspace::OpenDatabase(path);
            ADD_FAILURE() << "the file opened";
        } catch (const StoreError& error) {
            const FileProblem problem = FileProblem::OfOpening(path, error);
            // The kinds are compared as ints so that gtest can print them when they differ.
            EXPECT_EQ(static_cast<int>(problem.What()), static_cast<int>(kind))
                << problem.Text().toStdString();
            EXPECT_FALSE(problem.Text().isEmpty());
        }
    });
}

// A new database and a copy that cannot be written are told why, by the same reasons.
TEST(FileProblem, TellsWhyANewDatabaseOrACopyCannotBeWritten) {
    const std::map<std::string, Kind> reasons = {
        {"into a missing folder", Kind::FolderMissing},
        {"onto a folder", Kind::Folder},
        {"into a read-only folder", Kind::NoPermissionToWriteFolder},
        {"onto a read-only disk", Kind::ReadOnlyDisk},
        {"onto a full disk", Kind::DiskFull},
    };
    ExpectEveryCase(BadPlacesToWrite(), reasons, [](const QString& path, Kind kind) {
        // CreateNewDatabase returns 0 on success and otherwise a failure code, which OfWriting
        // combines with the path.
        const qint64 created = CreateNewDatabase(path);
        EXPECT_NE(created, 0) << "a new database was written";
        EXPECT_EQ(static_cast<int>(FileProblem::OfWriting(path, static_cast<int>(created)).What()),
                  static_cast<int>(kind))
            << "new database";

        // The source is made in a folder of its own, so the bad place cannot affect it.
        TempFolder own;
        const QString source = MakeHorolanDatabase(own.File(QStringLiteral("work.mdb")));
        const std::optional<QString> copied = CopyDatabaseFile(source, path);
        EXPECT_TRUE(copied.has_value()) << "a copy was written";
        // For a copy there is no store code, so 0 is passed together with the size of the file
        // being copied.
        EXPECT_EQ(static_cast<int>(FileProblem::OfWriting(path, 0, QFileInfo(source).size()).What()),
                  static_cast<int>(kind))
            << "copy";
    });
}

// What a place that looks fine cannot tell, the store's message tells; for a copy there is nothing
// to add to the system's own description.
TEST(FileProblem, FallsBackToTheStoresMessageWhenThePlaceLooksFine) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("work.mdb"));
    // SQLite's code 14 means the file cannot be opened; with a folder that exists and can be
    // written to, the place gives no reason, so the kind is Unknown and a fixed hint is shown.
    const FileProblem created = FileProblem::OfWriting(path, 14);
    EXPECT_EQ(static_cast<int>(created.What()), static_cast<int>(Kind::Unknown));
    EXPECT_EQ(created.AsSecondLine().toStdString(),
              "\nThe file cannot be opened: check that its folder exists and can be written to.");
    // With neither a code nor a visible problem there is nothing to add, and the second line is
    // empty.
    EXPECT_TRUE(FileProblem::OfWriting(path).AsSecondLine().isEmpty());

    // For a file that opens and looks fine, the second line is the store's own message, preceded
    // by a line break.
    const FileProblem opened = FileProblem::OfOpening(
        MakeHorolanDatabase(path),
        StoreError(14, QStringLiteral("The database's log cannot be created beside it.")));
    EXPECT_EQ(opened.AsSecondLine().toStdString(), "\nThe database's log cannot be created beside it.");
}
