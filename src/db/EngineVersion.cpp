/*
 * Reports the version string of the linked SQLite library.
 */
#include "EngineVersion.h"

#include <sqlite3.h>

QString StoreEngineVersion() {
    return QString::fromLatin1(sqlite3_libversion());
}
