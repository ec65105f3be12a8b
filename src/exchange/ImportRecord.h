#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <optional>
#include <vector>

#include "core/DateTime.h"

// The import's own texts (reasons, format names), for translation.
class ImportText {
    Q_DECLARE_TR_FUNCTIONS(ImportText)
};

// One entry of another logger's file, as this program's terms have it: the line it starts on, the
// client and project it names (empty when none), its description, and its log-on and log-off as the
// wall clock of this log. A still-running entry has no log-off; an entry without a start has no log-on.
struct ImportRecord {
    int Line = 0;
    QString Client;
    QString Project;
    QString Description;
    std::optional<DateTime> On;
    std::optional<DateTime> Off;
    bool Running = false;
};

// The files the readers recognise, by their content.
// The database files (another Horolan database, Hamster's hamster.db) are read from their path
// (exchange/DatabaseImport.h).
enum class ImportFormat {
    Timewarrior,
    Toggl,
    Clockify,
    Kimai,
    Hamster,
    WatsonFrames,
    WatsonState,
    HorolanDatabase,
    HamsterDatabase
};
QString FormatName(ImportFormat format);

// What the person importing chooses.
struct ImportOptions {
    // The zone the file's times without an offset were written in.
    QTimeZone FileZone = QTimeZone::systemTimeZone();
    // The wall clock this log keeps: times with an offset or in UTC, and times of another zone, become
    // times of this one.
    QTimeZone LogZone = QTimeZone::systemTimeZone();
    // Where a format gives tags instead of a client and a project: which tag (counted from 0) names
    // the project and which the client, none for "no tag". Left unchosen, Timewarrior's first tag is
    // the project and Watson's own project field is; neither names a client. Tags that name neither
    // describe the entry when it has no description of its own.
    struct TagRoles {
        std::optional<int> ProjectTag;
        std::optional<int> ClientTag;
    };
    std::optional<TagRoles> Tags;
    // Dates such as 03/04/2024 whose whole column leaves the order open: day first or month first.
    // By default the order of this computer's short date form.
    std::optional<bool> DayFirst;
    // Told now and then how much of the file is read, in thousandths; answering false stops the
    // reading, which then yields nothing and is marked cancelled. Called on the reading's thread.
    std::function<bool(int permille)> Progress;
};

// A file refused whole: the line at fault (0 when it is the file as a whole) and the reason.
struct FileRefusal {
    int Line = 0;
    QString Reason;
};

// A file read: its format and records, or the refusal.
struct ReadOutcome {
    ImportFormat Format = ImportFormat::Timewarrior;
    std::vector<ImportRecord> Records;
    std::optional<FileRefusal> Refused;
    bool Cancelled = false;  // stopped by the options' Progress: no records, no refusal
};
