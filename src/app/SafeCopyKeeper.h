#pragma once

#include <QObject>
#include <QString>
#include <optional>

class Dialogs;
class MainWindowControls;
class QLabel;
class QTimer;
class SettingsStore;
struct AppState;

// Keeps the safe copy of the open database (db/SafeCopy.h) in the folder Edit > Options names:
// after every 30 minutes of logging, and at exit. Nothing is written while no folder is named. A
// failure changes nothing of the database and the next copy is tried all the same. One while logging
// is told in the main window's notice area until a copy succeeds: the user may be typing, and a box
// would take the keys (a space bar closing it unread). One at exit, not told before, gets a box.
class SafeCopyKeeper final : public QObject {
    Q_OBJECT

  public:
    static constexpr int MinutesOfLogging = 30;

    SafeCopyKeeper(AppState& state, SettingsStore& settings, Dialogs& dialogs, MainWindowControls& main,
                   QString hostName, QObject* parent = nullptr);

    // Counts the minutes a session is logging; a copy is written when they reach MinutesOfLogging.
    QTimer* Minute;

    // The failure of a copy made while logging, shown below the controls until a copy succeeds.
    QLabel* Notice;

    // Writes the copy now (at exit), when a folder is named and a database is open; a failure not told
    // yet gets a box. False when it failed.
    bool WriteNow();

  private:
    void MinutePassed();
    // The copy written; the reason when it failed (nothing when there was nothing to write).
    std::optional<QString> Write();
    QString FailureText(const QString& why) const;

    AppState& state_;
    SettingsStore& settings_;
    Dialogs& dialogs_;
    MainWindowControls& main_;
    QString hostName_;
    int loggedMinutes_ = 0;
    bool failureTold_ = false;
};
