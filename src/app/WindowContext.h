#pragma once

class Clock;
class Dialogs;
class MainWindowRoutines;
class SettingsStore;
struct AppState;

// What every window of the program is built with: the shared state, the settings, the dialogs, the
// clock, and the few routines of the main window that other windows call. A test builds its own,
// with scripted dialogs, a fake clock and, where no main window is wanted, a recording stand-in.
struct WindowContext {
    AppState& State;
    SettingsStore& Settings;
    Dialogs& Dialog;
    Clock& Time;
    MainWindowRoutines& Main;
};
