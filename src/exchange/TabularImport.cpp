#include "TabularImport.h"

#include <array>

#include "exchange/CsvReader.h"
#include "exchange/DateForms.h"
#include "exchange/ReadFailure.h"
#include "exchange/ReadProgress.h"
#include "exchange/ZoneClock.h"

namespace TabularImport {

namespace {

// What a column holds, in this program's terms.
enum Column {
    Client,
    Project,
    Description,
    Activity,  // a second description, used when the description is empty (Kimai's activity, Clockify's task)
    Tags,
    StartDate,
    StartTime,
    EndDate,
    EndTime,
    Start,  // a date and a time in one field
    End,
    Marker,  // a heading that tells this format from its neighbours; not read
    ColumnCount
};

struct ColumnNames {
    Column column;
    std::vector<const char*> headings;  // any one of them, without regard to case
    bool required;
};

struct TableFormat {
    ImportFormat format;
    std::vector<ColumnNames> columns;
};

const std::vector<TableFormat>& Formats() {
    static const std::vector<TableFormat> formats = {
        {ImportFormat::Clockify,
         {{Project, {"Project"}, true},
          {Client, {"Client"}, false},
          {Description, {"Description"}, true},
          {Activity, {"Task"}, false},
          {Tags, {"Tags"}, false},
          {StartDate, {"Start Date"}, true},
          {StartTime, {"Start Time"}, true},
          {EndDate, {"End Date"}, true},
          {EndTime, {"End Time"}, true},
          {Marker, {"Duration (h)", "Duration (decimal)"}, true}}},
        {ImportFormat::Toggl,
         {{Project, {"Project"}, true},
          {Client, {"Client"}, false},
          {Description, {"Description"}, true},
          {Activity, {"Task"}, false},
          {Tags, {"Tags"}, false},
          {StartDate, {"Start date"}, true},
          {StartTime, {"Start time"}, true},
          {EndDate, {"End date", "Stop date"}, true},
          {EndTime, {"End time", "Stop time"}, true},
          {Marker, {"Duration"}, true}}},
        {ImportFormat::Kimai,
         {{StartDate, {"Date", "Datum"}, true},
          {StartTime, {"From", "Von", "Begin", "Beginn"}, true},
          {EndTime, {"To", "Bis", "End", "Ende"}, true},
          {Client, {"Customer", "Kunde"}, false},
          {Project, {"Project", "Projekt"}, true},
          {Description, {"Description", "Beschreibung"}, false},
          {Activity, {"Activity", "Tätigkeit", "Taetigkeit"}, false},
          {Tags, {"Tags", "Schlagworte"}, false}}},
        {ImportFormat::Hamster,
         {{Project, {"activity"}, true},
          {Start, {"start time"}, true},
          {End, {"end time"}, true},
          {Marker, {"duration minutes"}, false},
          {Client, {"category"}, false},
          {Description, {"description"}, false},
          {Tags, {"tags"}, false}}},
    };
    return formats;
}

// Where each column of the format stands in the heading; -1 where it is absent. Nothing when a
// required column is missing.
using Places = std::array<int, ColumnCount>;

std::optional<Places> PlacesOf(const TableFormat& format, const QStringList& heading) {
    Places places;
    places.fill(-1);
    for (const ColumnNames& names : format.columns) {
        for (int i = 0; i < heading.size() && places[names.column] < 0; ++i) {
            for (const char* name : names.headings) {
                if (heading[i].trimmed().compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0) {
                    places[names.column] = i;
                    break;
                }
            }
        }
        if (names.required && places[names.column] < 0) {
            return std::nullopt;
        }
    }
    return places;
}

QStringView WithoutMark(QStringView text) {
    return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
}

QStringList Heading(QStringView text) {
    text = WithoutMark(text);
    QStringList heading;
    try {
        CsvReader reader(text, GuessSeparator(text));
        reader.Next(heading);
    } catch (const ReadFailure&) {
        heading.clear();
    }
    return heading;
}

// The cells a record needs, read once from the file.
struct Row {
    int line;
    std::array<QString, ColumnCount> cells;
};

QString Cell(const QStringList& fields, const Places& places, Column column) {
    const int at = places[column];
    return at >= 0 ? fields[at].trimmed() : QString();
}

// A date and time field split at its first blank or "T": the date and the time.
std::pair<QStringView, QStringView> SplitDateTime(QStringView text) {
    qsizetype at = text.indexOf(u' ');
    if (at < 0) {
        at = text.indexOf(u'T');
    }
    if (at < 0) {
        return {text, QStringView()};
    }
    return {text.left(at), text.mid(at + 1)};
}

ReadFailure UnknownDate(int line, const QString& text) {
    return ReadFailure{line,
                       ImportText::tr("Line %1 has a date in a form this program does not know: \"%2\".")
                           .arg(line)
                           .arg(text)};
}

ReadFailure UnknownTime(int line, const QString& text) {
    return ReadFailure{line,
                       ImportText::tr("Line %1 has a time in a form this program does not know: \"%2\".")
                           .arg(line)
                           .arg(text)};
}

// The order of the dates written with the year last, decided over every date of the file: a day over
// 12 in the first place settles day first, in the second place month first; a file that holds both
// is refused. When no date settles it, the caller's choice stands.
class DayOrder {
  public:
    void Note(const Row& row) {
        for (const Column column : {StartDate, EndDate, Start, End}) {
            const QString& cell = row.cells[column];
            if (cell.isEmpty()) {
                continue;
            }
            const QStringView date = (column == Start || column == End) ? SplitDateTime(cell).first : cell;
            const auto written = DateForms::ReadDate(date);
            if (!written) {
                throw UnknownDate(row.line, cell);
            }
            const DateForms::Order order = DateForms::OrderOf(*written);
            if (order == DateForms::Order::DayFirst && dayFirstLine_ == 0) {
                dayFirstLine_ = row.line;
            } else if (order == DateForms::Order::MonthFirst && monthFirstLine_ == 0) {
                monthFirstLine_ = row.line;
            }
            if (dayFirstLine_ && monthFirstLine_) {
                throw ReadFailure{
                    std::max(dayFirstLine_, monthFirstLine_),
                    ImportText::tr("The dates are written day first on line %1 and month first on "
                                   "line %2: the file mixes two date forms.")
                        .arg(dayFirstLine_)
                        .arg(monthFirstLine_)};
            }
        }
    }

    bool DayFirst(const ImportOptions& options) const {
        if (dayFirstLine_ || monthFirstLine_) {
            return dayFirstLine_ != 0;
        }
        return options.DayFirst.value_or(DateForms::SystemDayFirst());
    }

  private:
    int dayFirstLine_ = 0;
    int monthFirstLine_ = 0;
};

DateTime DateOf(int line, QStringView text, bool dayFirst) {
    const auto written = DateForms::ReadDate(text);
    const auto ymd = written ? DateForms::Resolve(*written, dayFirst) : std::nullopt;
    if (!ymd) {
        throw UnknownDate(line, text.toString());
    }
    return DateTime::FromParts(ymd->Year, ymd->Month, ymd->Day);
}

int TimeOf(int line, QStringView text) {
    const auto seconds = DateForms::ReadTime(text);
    if (!seconds) {
        throw UnknownTime(line, text.toString());
    }
    return *seconds;
}

// A wall time of the file from a date and time field in one, or from a date field and a time field.
std::optional<DateTime> WallTime(int line, const QString& dateTime, const QString& date, const QString& time,
                                 bool dayFirst) {
    if (!dateTime.isEmpty()) {
        const auto [datePart, timePart] = SplitDateTime(dateTime);
        if (timePart.isEmpty()) {
            throw UnknownTime(line, dateTime);
        }
        return DateOf(line, datePart, dayFirst) + TimeOf(line, timePart);
    }
    if (date.isEmpty() || time.isEmpty()) {
        return std::nullopt;
    }
    return DateOf(line, date, dayFirst) + TimeOf(line, time);
}

QString DescriptionOf(const Row& row) {
    for (const Column column : {Description, Activity, Tags}) {
        if (!row.cells[column].isEmpty()) {
            return row.cells[column];
        }
    }
    return QString();
}

}  // namespace

std::optional<ImportFormat> Recognise(QStringView text) {
    const QStringList heading = Heading(text);
    for (const TableFormat& format : Formats()) {
        if (PlacesOf(format, heading)) {
            return format.format;
        }
    }
    return std::nullopt;
}

std::vector<ImportRecord> Read(QStringView text, ImportFormat formatWanted, const ImportOptions& options) {
    text = WithoutMark(text);
    const TableFormat* format = nullptr;
    for (const TableFormat& f : Formats()) {
        if (f.format == formatWanted) {
            format = &f;
        }
    }
    const QChar separator = GuessSeparator(text);
    QStringList fields;
    CsvReader(text, separator).Next(fields);
    const auto places = format ? PlacesOf(*format, fields) : std::nullopt;
    if (!places) {
        throw ReadFailure{
            1, ImportText::tr("Line 1 lacks the headings of a %1 file.").arg(FormatName(formatWanted))};
    }
    const qsizetype width = fields.size();
    // Every row of the file, one at a time, with the cells a record needs. The file is read twice, once
    // for the order of its dates and once for its records, rather than held as rows in between.
    ReadProgress progress(options, 2, text.count(QLatin1Char('\n')) + 1);
    int pass = -1;
    const auto eachRow = [&](auto&& use) {
        ++pass;
        CsvReader reader(text, separator);
        QStringList cells;
        reader.Next(cells);
        Row row;
        while (reader.Next(cells)) {
            if (cells.size() == 1 && cells[0].trimmed().isEmpty()) {
                continue;  // a blank line
            }
            if (cells.size() != width) {
                throw ReadFailure{reader.LineOfRecord(),
                                  ImportText::tr("Line %1 has %2 fields where the heading has %3.")
                                      .arg(reader.LineOfRecord())
                                      .arg(cells.size())
                                      .arg(width)};
            }
            row.line = reader.LineOfRecord();
            progress.At(pass, row.line);
            for (int c = 0; c < ColumnCount; ++c) {
                if (c != Marker) {
                    row.cells[c] = Cell(cells, *places, static_cast<Column>(c));
                }
            }
            use(row);
        }
    };

    DayOrder order;
    eachRow([&](const Row& row) { order.Note(row); });
    const bool dayFirst = order.DayFirst(options);
    ZoneClock clock(options.FileZone, options.LogZone);
    std::vector<ImportRecord> records;
    eachRow([&](const Row& row) {
        ImportRecord record;
        record.Line = row.line;
        record.Client = row.cells[Client];
        record.Project = row.cells[Project];
        record.Description = DescriptionOf(row);
        const auto on =
            WallTime(row.line, row.cells[Start], row.cells[StartDate], row.cells[StartTime], dayFirst);
        std::optional<DateTime> off;
        if (!row.cells[End].isEmpty()) {
            off = WallTime(row.line, row.cells[End], QString(), QString(), dayFirst);
        } else if (!row.cells[EndTime].isEmpty() && !row.cells[EndDate].isEmpty()) {
            off = DateOf(row.line, row.cells[EndDate], dayFirst) + TimeOf(row.line, row.cells[EndTime]);
        } else if (!row.cells[EndTime].isEmpty() && on) {
            // An end time without a date is on the start's day, or on the next when it comes earlier.
            off = on->DatePart() + TimeOf(row.line, row.cells[EndTime]);
            if (*off < *on) {
                off = *off + DateTime::SecondsPerDay;
            }
        }
        if (on) {
            record.On = clock.FromFileWall(*on);
        }
        if (off) {
            record.Off = clock.FromFileWall(*off);
        }
        record.Running = on.has_value() && !off && row.cells[EndTime].isEmpty();
        records.push_back(std::move(record));
    });
    return records;
}

}  // namespace TabularImport
