#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/DateTime.h"
#include "db/Database.h"

// Builds a small database for a test: a new file with the schema, then rows added one by one
// through the store. A missing client or project is given as a number that names no row.
class FixtureBuilder {
  public:
    explicit FixtureBuilder(const QString& path);

    qint64 AddClient(const QString& name);
    qint64 AddProject(const QString& title, qint64 clientNo);
    qint64 AddSession(qint64 projectNo, DateTime on, std::optional<DateTime> off = std::nullopt,
                      const QString& memo = QStringLiteral(" "));
    Database& Db() { return *db_; }
    // Closes the file so that it can be opened as the program would.
    void Close();

  private:
    std::unique_ptr<Database> db_;
};

// Rows of a table in a closed database file, counted by opening it.
qint64 CountRows(const QString& path, const QString& table);

// Adds a client to a closed database file in a child process that is killed before it closes it,
// as a program that crashed while working leaves it: the row is only in the log beside the file.
// False when the child could not write it.
bool AddClientLeftInTheLog(const QString& path, const QString& name);
