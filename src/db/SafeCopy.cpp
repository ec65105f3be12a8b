/*
 * Writes a copy of the open database under a name carrying the host name: VACUUM INTO fills an
 * empty, uniquely named temporary file in the target folder, which is synced and renamed over the
 * final name, and then the folder is synced. Failures come back as translated text, and any
 * failure after the temporary file exists removes it.
 */
#include "SafeCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/Database.h"
#include "db/FileSync.h"
#include "db/StoreError.h"

namespace {

class SafeCopyText {
    Q_DECLARE_TR_FUNCTIONS(SafeCopy)
};

constexpr int kLongestHostPart = 60;

// Example: " my:pc. " becomes " my-pc. " after the replacement, then "my-pc" once the leading
// blank and the trailing blank and dot are stripped; a name such as "..." strips to nothing and
// gives the translated "this computer".
QString SafeHostName(const QString& hostName) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    for (const QChar c : hostName) {
        safe += c.category() == QChar::Other_Control || refused.contains(c) ? QChar(u'-') : c;
    }
    while (!safe.isEmpty() && (safe.front() == u'.' || safe.front().isSpace())) {
        safe.remove(0, 1);
    }
    while (!safe.isEmpty() && (safe.back() == u'.' || safe.back().isSpace())) {
        safe.chop(1);
    }
    safe.truncate(kLongestHostPart);
    return safe.isEmpty() ? SafeCopyText::tr("this computer") : safe;
}

}  // namespace

// Example: "/data/work.mdb" with host "laptop" gives "work (laptop).mdb"; "/data/notes" has no
// suffix, so the whole file name is kept and "mdb" added: "notes (laptop).mdb".
QString SafeCopyName(const QString& databasePath, const QString& hostName) {
    const QFileInfo file(databasePath);
    const QString suffix = file.suffix().isEmpty() ? QStringLiteral("mdb") : file.suffix();
    const QString stem = file.suffix().isEmpty() ? file.fileName() : file.completeBaseName();
    return QStringLiteral("%1 (%2).%3").arg(stem, SafeHostName(hostName), suffix);
}

std::optional<QString> WriteSafeCopy(Database& db, const QString& folder, const QString& hostName) {
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
        return SafeCopyText::tr("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder));
    }
    const QString name = SafeCopyName(db.Name(), hostName);
    const QString target = QDir(folder).filePath(name);
    if (SameFile(target, db.Name())) {
        return SafeCopyText::tr("The copy would take the place of the database itself.");
    }
    QString why;
    const std::optional<QString> partial =
        CreateUniqueFile(folder, u'.' + name + u'.', QStringLiteral(".part"), &why);
    if (!partial) {
        return why;
    }
    const auto abandon = [&](const QString& reason) {
        QFile::remove(*partial);
        return std::optional<QString>(reason);
    };
    try {
        Statement st = db.SharedConnection()->Prepare(std::string("VACUUM INTO ?1"));
        st.BindText(1, *partial);
        st.Run();
    } catch (const StoreError& error) {
        return abandon(error.Message());
    }
    // Synced before the rename, so the final name never points at data not yet on disk.
    if (!SyncFile(*partial)) {
        return abandon(SafeCopyText::tr("The copy could not be written to disk."));
    }
    if (const std::optional<QString> failure = ReplaceByRename(*partial, target)) {
        return abandon(*failure);
    }
    SyncFolder(folder);
    return std::nullopt;
}
