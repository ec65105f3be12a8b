#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The first 100 bytes of an SQLite database file: read before SQLite sees the file, so that a file
// that is not a database is refused without being touched.
struct DatabaseHeader {
    quint32 PageSize = 0;
    quint32 PageCount = 0;
    bool PageCountValid = false;

    // The header counts more pages than the file holds: a checkpoint was interrupted (its log still
    // holds the pages) or the file was cut short.
    bool ShorterThanItsHeader(const QString& path) const;
};

// The header of a database file from its first bytes; nothing when they are not a database's.
std::optional<DatabaseHeader> ParseDatabaseHeader(const QByteArray& firstBytes);

// The header of the file at path; nothing when it cannot be read or is not a database's.
std::optional<DatabaseHeader> ReadDatabaseHeader(const QString& path);
