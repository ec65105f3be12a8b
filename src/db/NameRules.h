#pragma once

#include <QString>

struct sqlite3;
class Connection;

// Client names and project titles. Two names are one name when they are equal once the blanks
// around them are dropped and their case is folded the Unicode way, in every script: "École Élan"
// and "école élan", "Straße" and "STRASSE", "ΣΟΦΟΣ" and "σοφος", " Bluepath " and "bluepath".
QString NameKey(const QString& name);
// The longest name the store keeps, in characters.
inline constexpr int LongestName = 50;
bool SameName(const QString& a, const QString& b);

// A new or changed name as it is kept: without the blanks typed before or after it.
QString NameAsKept(const QString& typed);

// The SQL function horolan_name_key(text), NameKey for SQL, on one connection.
void RegisterNameKey(sqlite3* db);

// Makes a connection that writes refuse a client name or project title that is one name with
// another row's. The rule lives in the connection's temporary schema, so nothing of it is written
// into the file, which stays readable and writable by any SQLite tool; a file that already holds
// such a pair opens and works, and only a new name or a change of name is held to the rule.
void GuardNamesInAnyCase(Connection& conn);
