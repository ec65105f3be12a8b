#pragma once

#include <QObject>
#include <QString>

class Dialogs;
class QTimer;
class SettingsStore;
struct AppState;

// Keeps the safe copy of the open database (db/SafeCopy.h) in the folder Edit > Options names:
// after every 30 minutes of logging, and at exit. Nothing is written while no folder is named. A
// failure is told once a run, in a message that waits for nothing but OK, and changes nothing of the
// database; the next copy is tried all the same.
class SafeCopyKeeper final : public QObject {
    Q_OBJECT

  public:
    static constexpr int MinutesOfLogging = 30;

    SafeCopyKeeper(AppState& state, SettingsStore& settings, Dialogs& dialogs, QString hostName,
                   QObject* parent = nullptr);

    // Counts the minutes a session is logging; a copy is written when they reach MinutesOfLogging.
    QTimer* Minute;

    // Writes the copy now, when a folder is named and a database is open; false when that failed.
    bool WriteNow();

  private:
    void MinutePassed();

    AppState& state_;
    SettingsStore& settings_;
    Dialogs& dialogs_;
    QString hostName_;
    int loggedMinutes_ = 0;
    bool failureTold_ = false;
};
