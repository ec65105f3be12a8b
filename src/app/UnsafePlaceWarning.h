#pragma once

#include <QCoreApplication>
#include <QString>

#include "db/UnsafePlace.h"

class Dialogs;
class SettingsStore;

// The warning where the open database is at risk (db/UnsafePlace.h): said plainly, once for each
// file and risk (a conflicted copy once for each copy), remembered in the settings.
class UnsafePlaceWarning {
    Q_DECLARE_TR_FUNCTIONS(UnsafePlaceWarning)

  public:
    // Tells each risk found for the database at `path` that has not been told for it before.
    static void Tell(const QString& path, SettingsStore& settings, Dialogs& dialogs,
                     const PlaceProbe& probe = SystemPlaceProbe());
    // The message for one risk.
    static QString Text(const QString& path, const UnsafePlace& place);
};
