#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// A private copy of a database file that is to be read and never changed: the file, with the log
// and journal SQLite keeps beside it, copied into a folder of its own. Whatever reading it does
// (folding its log in, rolling a journal back, the index of a log) happens to the copy, so the file
// read, and the folder it lies in (perhaps one a sync tool keeps, or one that cannot be written),
// stay exactly as they were. Removed with its folder when it goes.
class DatabaseSnapshot {
  public:
    // The copy of `path`; nothing when the file cannot be read (`error` says why).
    static std::unique_ptr<DatabaseSnapshot> Take(const QString& path, QString* error);

    // The copy, under a name ending in ".mdb".
    const QString& Path() const { return path_; }

  private:
    DatabaseSnapshot() = default;
    QTemporaryDir folder_;
    QString path_;
};

// Whether the file begins as every SQLite database does.
bool IsSqliteDatabaseFile(const QString& path);
// The application id the file's header holds (PRAGMA application_id), read from its bytes; nothing
// when it is not a database's header.
std::optional<qint32> HeaderApplicationId(const QString& path);
