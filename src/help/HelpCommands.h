#pragma once

#include <QString>

class Dialogs;
class QWidget;
struct WindowContext;

// The help file, named alone: it ships beside the program.
inline const QString HelpFileName = QStringLiteral("horolan.hlp");

// The Help command of the main, report and preview windows: the help at its contents, in the run's
// one help window. Returns at once.
void ShowHelpContents(Dialogs& dialogs);

// The About command of the main, report and preview windows: the splash shown modally as the About
// box, over `owner`. The main window is left as it was, so a hidden one stays hidden.
void ShowAboutBox(const WindowContext& context, QWidget* owner);
