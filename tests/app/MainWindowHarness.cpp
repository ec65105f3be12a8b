/*
 * Builds one main window per test lazily from the harness's shared state, logger, in-memory
 * settings, scripted dialogs and clock, and destroys it before the state's database is closed.
 * Tests open a database by calling Remember and then Load, so the path is stored where the
 * window's start-up reads it. MakeStandardDatabase writes a fixed file of clients, projects and
 * sessions that the tests then open.
 */
#include "MainWindowHarness.h"

#include <QComboBox>

#include "FixtureBuilder.h"
#include "kit/SettingNames.h"

// The order matters: the window, built on State, goes first, and only then is the database it may
// still be using closed.
MainWindowHarness::~MainWindowHarness() {
    Window.reset();
    State.CloseDatabase();
}

frmMain& MainWindowHarness::Main() {
    // Built once, so every later call, including Child and Load, reaches the same window.
    if (!Window) {
        Window = std::make_unique<frmMain>(State, Logger, Settings, Script, Time);
    }
    return *Window;
}

frmMain& MainWindowHarness::Load() {
    // Going through Main lets Load work even when nothing has touched the window yet.
    Main().Load();
    return *Window;
}

QString MainWindowHarness::Setting(const QString& section, const QString& key) const {
    // The "<absent>" marker lets a test tell a key never written from one written as empty.
    return Settings.Read(section, key, QStringLiteral("<absent>"));
}

void MainWindowHarness::Remember(const QString& path) {
    // This has to run before Load, because start-up reads the current database from this key.
    Settings.Write(SettingNames::StartUp, SettingNames::CurrentDatabase, path);
}

frmMain& MainWindowHarness::LoadWith(const QString& path) {
    Remember(path);
    return Load();
}

QStringList ListedProjects(frmMain& window) {
    QStringList titles;
    for (int i = 0; i < window.ProjectList->count(); ++i) {
        titles << window.ProjectList->itemText(i);
    }
    return titles;
}

StandardDatabase MakeStandardDatabase(const QString& path) {
    StandardDatabase db;
    // The builder writes the file at path and returns each row's key, which is kept in db for
    // later expectations.
    FixtureBuilder fixture(path);
    db.Acme = fixture.AddClient(QStringLiteral("Acme"));
    db.Bloggs = fixture.AddClient(QStringLiteral("Bloggs"));
    db.NoClient = fixture.AddClient(QStringLiteral("No Client"));
    db.Garden = fixture.AddProject(QStringLiteral("Garden"), db.Acme);
    db.Shed = fixture.AddProject(QStringLiteral("Shed"), db.Bloggs);
    fixture.AddSession(db.Garden, DateTime::FromParts(2026, 2, 27, 9, 0, 0),
                       DateTime::FromParts(2026, 2, 27, 12, 0, 0), QStringLiteral("Digging"));
    fixture.AddSession(db.Shed, DateTime::FromParts(2026, 2, 28, 14, 0, 0),
                       DateTime::FromParts(2026, 2, 28, 15, 30, 0), QStringLiteral("Roof"));
    // The file is closed before returning so it is complete when a window opens it.
    fixture.Close();
    return db;
}
