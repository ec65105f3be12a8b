#pragma once

class QWidget;
struct AppState;
class Dialogs;

// The Help and About commands the report windows share.
namespace ReportCommands {

// The help call: the help file at its contents.
void Help(AppState& state, Dialogs& dialogs, QWidget* window);
// The About command: the splash window shown as the About box.
void About(AppState& state, Dialogs& dialogs);

}  // namespace ReportCommands
