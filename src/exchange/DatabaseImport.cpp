/*
 * Reads a file chosen for import into a ReadOutcome, which holds either records or a refusal with
 * its reason. ReadImportPath first checks that the path is a regular file, then whether it is a
 * SQLite database. A database goes to ReadHorolan or ReadHamster, chosen by the caller's format or
 * else by the header's application id. Every other file is read whole and handed to
 * ReadImportFile. Both database readers convert the file's wall-clock times into log times through
 * a ZoneClock built from the two zones in the options.
 */
#include "DatabaseImport.h"

#include <QFile>
#include <QFileInfo>

#include "db/DatabaseSnapshot.h"
#include "db/HamsterDatabase.h"
#include "db/OtherDatabase.h"
#include "db/Schema.h"
#include "exchange/ImportReader.h"
#include "exchange/ZoneClock.h"

namespace {

bool IsDatabaseFormat(ImportFormat format) {
    return format == ImportFormat::HorolanDatabase || format == ImportFormat::HamsterDatabase;
}

// Builds an outcome that holds no records, only the format and the refusal reason.
ReadOutcome Refused(ImportFormat format, const QString& reason) {
    ReadOutcome outcome;
    outcome.Format = format;
    outcome.Refused = FileRefusal{0, reason};
    return outcome;
}

// Another Horolan database: its sessions as records, counted from 1 in log-on order. Its times are
// the wall clock of the computer it was written on, that of this log unless told otherwise.
ReadOutcome ReadHorolan(const QString& path, const ImportOptions& options) {
    const OtherDatabase other = ReadOtherDatabase(path);
    if (other.Refused) {
        return Refused(ImportFormat::HorolanDatabase, *other.Refused);
    }
    ReadOutcome outcome;
    outcome.Format = ImportFormat::HorolanDatabase;
    ZoneClock clock(options.FileZone, options.LogZone);
    // Here a record's Line is only a running count: 1 for the first session, 2 for the next, in
    // the order ReadOtherDatabase returns them.
    int line = 0;
    for (const OtherSession& session : other.Sessions) {
        ImportRecord record;
        record.Line = ++line;
        record.Client = session.Client;
        record.Project = session.Project;
        record.Description = session.Description;
        if (session.On) {
            record.On = clock.FromFileWall(*session.On);
        }
        if (session.Off) {
            record.Off = clock.FromFileWall(*session.Off);
        }
        // A session with a log-on but no log-off is marked running. A session with neither time is
        // not marked running.
        record.Running = session.On && !session.Off;
        outcome.Records.push_back(std::move(record));
    }
    return outcome;
}

// A time of Hamster's, as its database keeps it: "YYYY-MM-DD HH:MM:SS", perhaps with a fraction of
// a second, or without the seconds.
std::optional<DateTime> HamsterTime(const QString& text) {
    QString t = text.trimmed();
    // Sixteen characters is "YYYY-MM-DD HH:MM", so ":00" supplies the seconds. A longer text with
    // a '.' at index 19, as in "YYYY-MM-DD HH:MM:SS.fff", is cut back to its first 19 characters.
    // Any other length goes to FromIso unchanged.
    if (t.size() == 16) {
        t += QStringLiteral(":00");
    } else if (t.size() > 20 && t[19] == u'.') {
        t.truncate(19);
    }
    return DateTime::FromIso(t);
}

// Hamster's facts as records: the category is the client, the activity the project; the tags
// describe a fact without a description, as in Hamster's own export. The times are the wall clock
// of the file's zone.
ReadOutcome ReadHamster(const QString& path, const ImportOptions& options, bool forced) {
    const HamsterDatabase hamster = ReadHamsterDatabase(path);
    // This catches a readable database without Hamster's tables. forced chooses the message: it is
    // true when the caller asked for Hamster, and false when the file was only recognised as a
    // database.
    if (!hamster.IsHamsters && !hamster.Refused) {
        return Refused(ImportFormat::HamsterDatabase,
                       forced ? ImportText::tr("The file is a database without Hamster's tables (facts, "
                                               "activities, categories).")
                              : ImportText::tr("The file is a database of another program: none of the kinds "
                                               "this program imports (another Horolan database, Hamster's "
                                               "hamster.db)."));
    }
    // A failure reported while reading the database is passed on with that database's own reason.
    if (hamster.Refused) {
        return Refused(ImportFormat::HamsterDatabase, *hamster.Refused);
    }
    ReadOutcome outcome;
    outcome.Format = ImportFormat::HamsterDatabase;
    ZoneClock clock(options.FileZone, options.LogZone);
    for (const HamsterFact& fact : hamster.Facts) {
        ImportRecord record;
        // Records are numbered by the fact's id rather than by position, so messages point at the
        // fact in Hamster's table.
        record.Line = static_cast<int>(fact.Id);
        record.Client = fact.Category;
        record.Project = fact.Activity;
        record.Description = fact.Description.isEmpty() ? fact.Tags : fact.Description;
        // The start and the end share one loop. Each pair points at the stored text and at the
        // record field it fills. A blank time leaves that field unset.
        for (const auto& [text, time] :
             {std::pair{&fact.Start, &record.On}, std::pair{&fact.End, &record.Off}}) {
            if (text->trimmed().isEmpty()) {
                continue;
            }
            const std::optional<DateTime> wall = HamsterTime(*text);
            // A single unreadable time refuses the whole file, not just this fact.
            if (!wall) {
                return Refused(
                    ImportFormat::HamsterDatabase,
                    ImportText::tr("Fact %1 holds a time in an unknown form: %2").arg(fact.Id).arg(*text));
            }
            *time = clock.FromFileWall(*wall);
        }
        // A fact counts as running in the same sense as in ReadHorolan: it has a start but no end.
        record.Running = record.On && !record.Off;
        outcome.Records.push_back(std::move(record));
    }
    return outcome;
}

bool IsHorolanId(qint32 id) {
    return id == kHorolanApplicationId || id == kHorolanBackupApplicationId;
}

}  // namespace

ReadOutcome ReadImportPath(const QString& path, const ImportOptions& options,
                           std::optional<ImportFormat> format) {
    // A folder and a missing path are both refused. When no format was given, the refusal is filed
    // under Timewarrior.
    if (!QFileInfo(path).isFile()) {
        return Refused(format.value_or(ImportFormat::Timewarrior),
                       QFileInfo::exists(path) ? ImportText::tr("It is a folder, not a file.")
                                               : ImportText::tr("The file does not exist."));
    }
    // The content is checked first. A database is recognised whatever format was asked for, and
    // asking for a database format on a file that is not a database is refused.
    const bool database = IsSqliteDatabaseFile(path);
    if (database || (format && IsDatabaseFormat(*format))) {
        if (!database) {
            return Refused(*format, ImportText::tr("The file is not a database."));
        }
        // A header without an application id counts as 0. That matches neither Horolan id, so with
        // no format given such a database goes to the Hamster reader.
        const qint32 id = HeaderApplicationId(path).value_or(0);
        // Comparing an empty optional with a value gives false. With no format and a Horolan
        // backup id, the file goes to ReadHorolan; with no format and any other id, it goes to
        // ReadHamster with forced set to false.
        if (format == ImportFormat::HorolanDatabase || (!format && IsHorolanId(id))) {
            return ReadHorolan(path, options);
        }
        if (!format || format == ImportFormat::HamsterDatabase) {
            return ReadHamster(path, options, format.has_value());
        }
        // Reached when a format other than the two database ones was asked for, but the file is a
        // database.
        return Refused(*format,
                       ImportText::tr("The file is a database, not a %1 file.").arg(FormatName(*format)));
    }
    // Any file that is not a database is read whole into memory and parsed from its bytes.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Refused(format.value_or(ImportFormat::Timewarrior),
                       ImportText::tr("The file cannot be read: %1").arg(file.errorString()));
    }
    return ReadImportFile(file.readAll(), options, format);
}
