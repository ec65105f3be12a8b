#pragma once

#include <QString>
#include <QStringList>

// The window program, which the front (`horolan`) becomes when it is given no command: the front
// links only what the commands need, so that a command starts as fast as any small tool, and leaves
// the window's libraries to this second program.
inline const QString WindowProgramName = QStringLiteral("horolan-window");

// Where the window program is looked for, in order: beside the front (the build folder), then in
// the installed program's libexec folder, reached from the front's own folder.
QStringList WindowProgramPlaces(const QString& frontPath);

// Replaces this process with the window program, with the same arguments and environment, so that
// the process (and the id the instance lock records) stays the same. Returns only when it could not,
// with the reason.
QString BecomeWindowProgram(char* argv[]);
