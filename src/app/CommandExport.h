#pragma once

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <optional>

#include "app/LoggingCommands.h"

class QIODevice;
struct AppState;

// What the logging commands look up in the open database, and the export as they write it: the
// same for the running program (on its own state) and for the file while it does not run.
namespace CommandExport {

struct Project {
    qint64 No = 0;
    QString Title;  // as the database spells it
};

// Every project's title, in the order of the window's lists.
QStringList Titles(AppState& state);
// The project of that title, matched without regard to case as the window's list matches it.
std::optional<Project> FindProject(AppState& state, const QString& title);

// The report window's export of the named projects (none: all of them, as its list holds them) for
// the days from..to, both included: to outFile, or else to the device, or else as the reply's Out.
// Moves the state's project and client tables. Raises nothing.
CommandReply Export(AppState& state, QDate from, QDate to, const QStringList& projects,
                    const QString& outFile, const QLocale& locale, QIODevice* device = nullptr);

}  // namespace CommandExport
