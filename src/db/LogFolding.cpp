#include "LogFolding.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "db/StoreError.h"
#include "db/Workspace.h"

std::optional<QString> FoldLogIntoFile(const QString& path) {
    const QString log = path + QStringLiteral("-wal");
    if (QFileInfo(log).size() <= 0) {
        return std::nullopt;
    }
    // Opening reads the log in; closing the only connection writes it into the file and removes it.
    try {
        Workspace::OpenDatabase(path)->Close();
    } catch (const StoreError& error) {
        return error.Message();
    }
    if (QFileInfo(log).size() > 0) {
        return QCoreApplication::translate("LogFolding",
                                           "The log beside the file could not be written into it.");
    }
    return std::nullopt;
}
