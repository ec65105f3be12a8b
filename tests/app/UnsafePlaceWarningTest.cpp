/*
 * Checks the warnings given when a database file lies on a network disk, in a synced folder, or
 * beside a sync tool's conflicted copy. Helper functions build each expected text, and all three
 * end in the shared advice kInstead. Each test scripts those boxes in order, calls
 * UnsafePlaceWarning::Tell with an in-memory settings store and a PlaceProbe, then checks that
 * every scripted box was shown. The settings store keeps each warning to once per file: a later
 * call with the same store stays silent unless something new turns up, such as another conflicted
 * copy.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "MainWindowHarness.h"
#include "MemorySettingsStore.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "app/UnsafePlaceWarning.h"

namespace {

// The closing advice that all three warning texts end with.
const QString kInstead = QStringLiteral(
    "Keep the database on this computer's own disk, outside any synced folder. To keep one log on two "
    "computers, name a synced folder in Edit > Options: Horolan then writes a whole copy of the database "
    "there (the safe copy), which the other computer merges with File > Import.");

// The network-disk warning for a file, naming the disk type the probe reported.
QString NetworkText(const QString& file, const char* type) {
    return QStringLiteral(
               "The database %1 lies on a network disk (%2).\n\nHorolan keeps a log of changes beside the "
               "database, and that is safe only when the file is used from one computer on its own "
               "disk: over a network, a dropped connection or a second computer using the file can lose "
               "sessions or damage the database.\n\n%3")
        .arg(file, QLatin1String(type), kInstead);
}

// The synced-folder warning, naming the folder that holds the file and the tool recognised from a
// marker folder inside it, such as .stfolder or .dropbox.cache in these tests.
QString SyncedText(const QString& file, const QString& folder, const char* tool) {
    return QStringLiteral(
               "The database %1 lies in %2, a folder that %3 keeps in step with other computers.\n\nThe "
               "sync tool copies the file while Horolan writes to it, without the log of changes kept "
               "beside it: the other computer can get a damaged copy or one without the latest sessions, "
               "and a copy coming back can replace this file and lose what was logged here.\n\n%4")
        .arg(file, folder, QLatin1String(tool), kInstead);
}

// The warning about a conflicted copy lying beside the database; the copy's file name and the tool
// whose naming pattern it follows are filled in.
QString ConflictText(const QString& file, const char* copy, const char* tool) {
    return QStringLiteral(
               "Beside the database %1 lies %2, a copy %3 made because the file was changed on two "
               "computers at once. Sessions logged on the other computer may be only in that copy, and "
               "a sync tool can do this again at any time.\n\nTo bring its sessions in, merge it with "
               "File > Import, then delete it. %4")
        .arg(file, QLatin1String(copy), QLatin1String(tool), kInstead);
}

// A probe whose function answers every path with the same fixed value and whose text is empty;
// paired with it, Tell gives the network warning naming NFS, as the first expected box shows.
PlaceProbe OnNfs() {
    return PlaceProbe{[](const QString&) { return std::optional<qint64>(0x6969); }, QString()};
}

}  // namespace

// One file meets all three risks at once, so the boxes come in the order network, synced folder,
// conflicted copy.
TEST(UnsafePlaceWarning, EachRiskIsToldPlainlyOnceForEachFile) {
    TempFolder folder;
    const QString sync = folder.File(QStringLiteral("Sync"));
    ASSERT_TRUE(QDir().mkpath(sync + QStringLiteral("/.stfolder")));
    const QString path = sync + QStringLiteral("/work.mdb");
    WriteFileBytes(path, "x");
    // A copy named in the first tool's conflict pattern, lying beside work.mdb, which Tell has to
    // find and name.
    WriteFileBytes(sync + QStringLiteral("/work.sync-conflict-20260302-101500-ABCDEF7.mdb"), "x");
    MemorySettingsStore settings;
    ScriptedDialogs dialogs;
    dialogs
        .ExpectMsgBox(NetworkText(path, "NFS"), QStringLiteral("Horolan"), MsgIcon::Exclamation,
                      MsgButtons::OK)
        .ExpectMsgBox(SyncedText(path, sync, "Syncthing"), QStringLiteral("Horolan"), MsgIcon::Exclamation,
                      MsgButtons::OK)
        .ExpectMsgBox(ConflictText(path, "work.sync-conflict-20260302-101500-ABCDEF7.mdb", "Syncthing"),
                      QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    UnsafePlaceWarning::Tell(path, settings, dialogs, OnNfs());
    EXPECT_TRUE(dialogs.Finished());

    // Told once: the next opening says nothing, until another conflicted copy appears.
    UnsafePlaceWarning::Tell(path, settings, dialogs, OnNfs());
    // A second copy in the other tool's naming pattern counts as new, so only its warning appears;
    // the network and folder warnings were already told.
    WriteFileBytes(sync + QStringLiteral("/work (conflicted copy 2026-03-03 090000).mdb"), "x");
    dialogs.ExpectMsgBox(ConflictText(path, "work (conflicted copy 2026-03-03 090000).mdb", "Nextcloud"),
                         QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    UnsafePlaceWarning::Tell(path, settings, dialogs, OnNfs());
    EXPECT_TRUE(dialogs.Finished());

    // Another file in the same place is told for itself.
    const QString other = sync + QStringLiteral("/home.mdb");
    WriteFileBytes(other, "x");
    dialogs.ExpectMsgBox(SyncedText(other, sync, "Syncthing"), QStringLiteral("Horolan"),
                         MsgIcon::Exclamation, MsgButtons::OK);
    // With an empty probe there is no network warning, and since home.mdb has not been warned
    // about yet, the folder warning is given again for it.
    UnsafePlaceWarning::Tell(other, settings, dialogs, PlaceProbe{{}, QString()});
    EXPECT_TRUE(dialogs.Finished());
}

// Opening through the main window runs the same check: the folder holding the cache marker gives
// one warning during LoadWith, and OpenTheDatabase on that path afterwards shows nothing more.
TEST(UnsafePlaceWarning, TheMainWindowTellsItOnceWhenItOpensADatabaseInASyncedFolder) {
    MainWindowHarness h;
    const QString sync = h.Path(QStringLiteral("Dropbox"));
    ASSERT_TRUE(QDir().mkpath(sync + QStringLiteral("/.dropbox.cache")));
    const QString path = sync + QStringLiteral("/work.mdb");
    MakeStandardDatabase(path);
    h.Script.ExpectMsgBox(SyncedText(path, sync, "Dropbox"), QStringLiteral("Horolan"), MsgIcon::Exclamation,
                          MsgButtons::OK);
    frmMain& w = h.LoadWith(path);
    EXPECT_TRUE(h.Script.Finished());
    EXPECT_TRUE(h.State.DatabaseOpen);
    ASSERT_TRUE(w.OpenTheDatabase(path));  // opened again: told already
    EXPECT_TRUE(h.Script.Finished());
}
