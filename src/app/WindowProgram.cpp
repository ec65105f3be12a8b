/*
 * Finds the window program in one of two places and replaces this process with it, passing argv
 * unchanged. It looks first beside the front's own resolved file, then in the folder that the
 * build-time HOROLAN_WINDOW_FROM_FRONT path reaches from there. Every way this can fail comes back
 * as a translated sentence for the caller to print.
 */
#include "app/WindowProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// Translated under the context "WindowProgram", so the three messages share one context.
QString Tr(const char* text) {
    return QCoreApplication::translate("WindowProgram", text);
}

// The front's own file, links resolved: where it lies, not the name it was started by (a link in
// ~/bin, a name found on PATH).
QString FrontPath() {
    // The link /proc/self/exe is resolved by canonicalFilePath, which gives an empty string when
    // it cannot be resolved; BecomeWindowProgram reports that case.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

}  // namespace

QStringList WindowProgramPlaces(const QString& frontPath) {
    const QString folder = QFileInfo(frontPath).absolutePath();
    return {folder + u'/' + WindowProgramName,
            QDir::cleanPath(folder + QStringLiteral("/" HOROLAN_WINDOW_FROM_FRONT "/") + WindowProgramName)};
}

QString BecomeWindowProgram(char* argv[]) {
    const QString front = FrontPath();
    if (front.isEmpty()) {
        return Tr("its own file could not be found, so neither could %1.").arg(WindowProgramName);
    }
    const QStringList places = WindowProgramPlaces(front);
    for (const QString& place : places) {
        const QByteArray file = QFile::encodeName(place);
        // A place this user cannot execute is passed over silently and the next one is tried.
        if (access(file.constData(), X_OK) != 0) {
            continue;
        }
        execv(file.constData(), argv);
        // execv returns only when it failed, with errno set; the places after this one are then
        // not tried.
        return Tr("%1 could not be started: %2.").arg(place, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return Tr("%1 is neither at %2 nor at %3.").arg(WindowProgramName, places.at(0), places.at(1));
}
