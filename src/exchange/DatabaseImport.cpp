#include "DatabaseImport.h"

#include <QFile>
#include <QFileInfo>

#include "db/DatabaseSnapshot.h"
#include "db/OtherDatabase.h"
#include "db/Schema.h"
#include "exchange/ImportReader.h"
#include "exchange/ZoneClock.h"

namespace {

bool IsDatabaseFormat(ImportFormat format) {
    return format == ImportFormat::HorolanDatabase || format == ImportFormat::HamsterDatabase;
}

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
        record.Running = session.On && !session.Off;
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
    if (!QFileInfo(path).isFile()) {
        return Refused(format.value_or(ImportFormat::Timewarrior),
                       QFileInfo::exists(path) ? ImportText::tr("It is a folder, not a file.")
                                               : ImportText::tr("The file does not exist."));
    }
    const bool database = IsSqliteDatabaseFile(path);
    if (database || (format && IsDatabaseFormat(*format))) {
        if (!database) {
            return Refused(*format, ImportText::tr("The file is not a database."));
        }
        const qint32 id = HeaderApplicationId(path).value_or(0);
        if (format == ImportFormat::HorolanDatabase || (!format && IsHorolanId(id))) {
            return ReadHorolan(path, options);
        }
        return Refused(format.value_or(ImportFormat::HorolanDatabase),
                       ImportText::tr("The file is a database of another program: none of the kinds this "
                                      "program imports (another Horolan database, Hamster's hamster.db)."));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Refused(format.value_or(ImportFormat::Timewarrior),
                       ImportText::tr("The file cannot be read: %1").arg(file.errorString()));
    }
    return ReadImportFile(file.readAll(), options, format);
}
