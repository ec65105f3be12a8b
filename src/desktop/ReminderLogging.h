#pragma once

#include <QString>
#include <functional>

#include "core/DateTime.h"

class MainWindowControls;
class SessionLogger;
struct AppState;

// What the reminders ask about the logging, and how their actions log in and out: the program's
// own asks the session logger, as the tray does (Through); tests give their own.
struct ReminderLogging {
    // Through the session logger, the project found by its title in the state's database, the main
    // window telling what a log-in or log-out came to. While another window waits for an answer, an action
    // brings that window forward instead.
    static ReminderLogging Through(SessionLogger& logger, AppState& state, MainWindowControls& main);

    std::function<bool()> IsLogging;
    // When the running session started.
    std::function<DateTime()> LoggingSince;
    // The project a log-in would log (the one last chosen); empty when none can be logged now.
    std::function<QString()> LastProject;
    // Logs in to the project named, as a press of Log In with it chosen.
    std::function<void(const QString& project)> LogIn;
    // Logs the running session out, as a press of Log Out.
    std::function<void()> LogOut;
};
