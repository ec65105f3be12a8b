/*
 * Turns each risk FindUnsafePlaces reports for a database file into a warning box, shown once per
 * file, risk kind, tool and path. Tell reads the comma-separated list of keys already told from
 * the settings and skips the risks it finds there. For each new risk, it writes the grown list
 * back and then shows the message Text builds. Key reduces a file and risk to a short hex digest,
 * so the settings never store a path.
 */
#include "app/UnsafePlaceWarning.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "core/Dialogs.h"
#include "core/SettingsStore.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

// What is remembered of a risk told: a short digest of the file, the risk and the copy, so that
// the settings hold no paths.
QString Key(const QString& path, const UnsafePlace& place) {
    // The absolute path makes one file opened under two relative names a single key; the newline
    // separators keep the fields from running together, so a tool and a path split differently
    // hash apart.
    const QString whole = QFileInfo(path).absoluteFilePath() + u'\n' +
                          QString::number(static_cast<int>(place.What)) + u'\n' + place.Tool + u'\n' +
                          place.Path;
    // The SHA-256 hex is cut to its first 16 characters (64 bits); hex has no comma, so Tell's
    // split on commas reads each key back whole.
    return QString::fromLatin1(
        QCryptographicHash::hash(whole.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

}  // namespace

QString UnsafePlaceWarning::Text(const QString& path, const UnsafePlace& place) {
    const QString file = QDir::toNativeSeparators(path);
    const QString instead = tr(
        "Keep the database on this computer's own disk, outside any synced folder. To keep one log on two "
        "computers, name a synced folder in Edit > Options: Horolan then writes a whole copy of the database "
        "there (the safe copy), which the other computer merges with File > Import.");
    // Each kind fills its places differently: a network disk names only the tool, a synced folder
    // also names the folder, and a conflicted copy gives just the copy's file name. All three end
    // with the same advice.
    switch (place.What) {
        case UnsafePlace::Kind::NetworkDisk:
            return tr("The database %1 lies on a network disk (%2).\n\nHorolan keeps a log of changes beside "
                      "the "
                      "database, and that is safe only when the file is used from one computer on its own "
                      "disk: over a network, a dropped connection or a second computer using the file can "
                      "lose "
                      "sessions or damage the database.\n\n%3")
                .arg(file, place.Tool, instead);
        case UnsafePlace::Kind::SyncedFolder:
            return tr("The database %1 lies in %2, a folder that %3 keeps in step with other "
                      "computers.\n\nThe "
                      "sync tool copies the file while Horolan writes to it, without the log of changes kept "
                      "beside it: the other computer can get a damaged copy or one without the latest "
                      "sessions, "
                      "and a copy coming back can replace this file and lose what was logged here.\n\n%4")
                .arg(file, QDir::toNativeSeparators(place.Path), place.Tool, instead);
        case UnsafePlace::Kind::ConflictedCopy:
            return tr("Beside the database %1 lies %2, a copy %3 made because the file was changed on two "
                      "computers at once. Sessions logged on the other computer may be only in that copy, "
                      "and "
                      "a sync tool can do this again at any time.\n\nTo bring its sessions in, merge it with "
                      "File > Import, then delete it. %4")
                .arg(file, QFileInfo(place.Path).fileName(), place.Tool, instead);
    }
    // Reached only for a Kind value outside the three cases, which gives an empty message.
    return QString();
}

void UnsafePlaceWarning::Tell(const QString& path, SettingsStore& settings, Dialogs& dialogs,
                              const PlaceProbe& probe) {
    const std::vector<UnsafePlace> found = FindUnsafePlaces(path, probe);
    // When no risk is found, the settings are not read at all.
    if (found.empty()) {
        return;
    }
    QStringList told =
        settings.Read(S::Operation, S::UnsafePlacesTold, QString()).split(u',', Qt::SkipEmptyParts);
    for (const UnsafePlace& place : found) {
        const QString key = Key(path, place);
        if (told.contains(key)) {
            continue;
        }
        told << key;
        // The key is written before the box shows, so the risk counts as told even if the program
        // ends while the box is open.
        settings.Write(S::Operation, S::UnsafePlacesTold, told.join(u','));
        // Several new risks give several boxes, one after another, in the order FindUnsafePlaces
        // returned them.
        dialogs.MsgBox(Text(path, place), QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    }
}
