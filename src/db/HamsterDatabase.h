#pragma once

#include <QString>
#include <optional>
#include <vector>

// One fact of Hamster's database (hamster.db): its activity and the activity's category, its
// description and tags, and its times as the file holds them (local wall-clock text,
// "YYYY-MM-DD HH:MM:SS"; the end empty while it runs).
struct HamsterFact {
    qint64 Id = 0;
    QString Category;  // empty when the activity has none
    QString Activity;
    QString Description;
    QString Tags;  // the fact's tags, ", " between them
    QString Start;
    QString End;
};

struct HamsterDatabase {
    bool IsHamsters = false;         // the file holds Hamster's tables (facts, activities, categories)
    std::vector<HamsterFact> Facts;  // in the order of their start
    std::optional<QString> Refused;  // why a file of Hamster's cannot be read
};

// Reads Hamster's database file from a private copy of it and its log (db/DatabaseSnapshot.h), so
// that nothing of it or beside it changes while Hamster may be running. A file without Hamster's
// tables is not Hamster's (IsHamsters false, nothing read); a damaged one is refused.
HamsterDatabase ReadHamsterDatabase(const QString& path);
