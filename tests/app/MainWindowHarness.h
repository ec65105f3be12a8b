#pragma once

#include <QString>
#include <memory>

#include "FakeClock.h"
#include "MemorySettingsStore.h"
#include "ScriptedDialogs.h"
#include "TempFolder.h"
#include "app/frmMain.h"
#include "core/SettingsStore.h"
#include "kit/AppState.h"
#include "kit/SessionLogger.h"

// One main window as a test drives it: its own state and session logger, settings in memory,
// scripted dialogs, a fake clock and a temporary folder for database files.
struct MainWindowHarness {
    TempFolder Folder;
    MemorySettingsStore Settings;
    FakeClock Time;
    AppState State;
    SessionLogger Logger{State, Settings, Time};
    ScriptedDialogs Script;
    std::unique_ptr<frmMain> Window;

    ~MainWindowHarness();

    // The window, built on first use; Load runs its start-up.
    frmMain& Main();
    frmMain& Load();

    QString Path(const QString& name) const { return Folder.File(name); }
    QString Setting(const QString& section, const QString& key) const;
    // Makes the next start-up open this database.
    void Remember(const QString& path);
    // Remembers the database and loads the window with it open.
    frmMain& LoadWith(const QString& path);

    template <typename T>
    T* Child(const char* name) {
        return Main().findChild<T*>(QLatin1String(name));
    }
};

// The project titles in the window's list, in order.
QStringList ListedProjects(frmMain& window);

// A database of two clients ("Acme", "Bloggs") and the placeholder "No Client", with the projects
// "Garden" (Acme) and "Shed" (Bloggs) and one finished session on each.
struct StandardDatabase {
    qint64 Acme = 0;
    qint64 Bloggs = 0;
    qint64 NoClient = 0;
    qint64 Garden = 0;
    qint64 Shed = 0;
};
StandardDatabase MakeStandardDatabase(const QString& path);
