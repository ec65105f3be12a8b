#pragma once

class Clock;
class Dialogs;
class MainWindowRoutines;
class ReportPrinter;
class SettingsStore;
struct AppState;

// What every window of the program is built with: the shared state, the settings, the dialogs, the
// clock, the few routines of the main window that other windows call, and the printer reports go to. A test
// builds its own, with scripted dialogs, a fake clock and, where no main window is wanted, a recording
// stand-in.
struct WindowContext {
    AppState& State;
    SettingsStore& Settings;
    Dialogs& Dialog;
    Clock& Time;
    MainWindowRoutines& Main;
    ReportPrinter& Printer;
};
