#pragma once

#include <QStringList>

// What both programs share before they part: the names Qt files the settings under, and a command
// from a terminal run to its exit code on a QCoreApplication, without a display.
void NameTheProgram();
int RunTerminalCommand(int argc, char* argv[], const QStringList& arguments);

// The arguments as Qt reads them, the program's own path first.
QStringList ProgramArguments(int argc, char* argv[]);
