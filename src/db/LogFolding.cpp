#include "LogFolding.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "db/StoreError.h"
#include "db/Workspace.h"
#include "db/WriteAheadLog.h"

std::optional<QString> FoldLogIntoFile(const QString& path) {
    const QString log = LogPathOf(path);
    const LogSummary summary = ReadLogSummary(log);
    if (!summary.IsLog || summary.CommittedFrames == 0) {
        return std::nullopt;  // nothing SQLite would read in: whatever lies there goes with the file as it is
    }
    QFile file(path);
    const QByteArray pageOne = file.open(QIODevice::ReadOnly) ? file.read(summary.PageSize) : QByteArray();
    if (!LogFitsFile(summary, pageOne)) {
        return QCoreApplication::translate("LogFolding", "The log beside the file is not the file's own.");
    }
    // Opened only to read it whole, the file takes nothing but the log's changes: they are written
    // into it as its only connection closes, which removes the log.
    try {
        Workspace::OpenDatabase(path, true)->Close();
    } catch (const StoreError& error) {
        return error.Message();
    }
    if (QFileInfo(log).size() > 0) {
        return QCoreApplication::translate("LogFolding",
                                           "The log beside the file could not be written into it.");
    }
    return std::nullopt;
}
