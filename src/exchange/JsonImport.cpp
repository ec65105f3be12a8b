/*
 * Reads Timewarrior and Watson JSON into import records. The whole text is parsed once, to refuse
 * damaged JSON and to tell the format from its shape, and that document is then dropped. For the
 * array formats a hand scanner splits the outermost array into byte spans with their starting
 * lines, and each span is parsed, checked and made into a record on its own. Times pass through a
 * ZoneClock from the file's zone to the log's, and any fault throws ReadFailure naming the entry's
 * line.
 */
#include "JsonImport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "exchange/ReadFailure.h"
#include "exchange/ReadProgress.h"
#include "exchange/ZoneClock.h"

namespace JsonImport {

namespace {

// Clamped so that an offset at or past the end still names the last line.
int LineAt(const QByteArray& text, qsizetype offset) {
    return 1 +
           static_cast<int>(std::count(text.cbegin(), text.cbegin() + std::min(offset, text.size()), '\n'));
}

// Each element of the outermost array: the line it starts on (JSON itself keeps no lines, and a refusal
// names the line of the entry at fault) and its bytes, so that the entries are read one at a time
// rather than held all at once as JSON values, which take some six times the file's size.
struct Element {
    int line;
    qsizetype begin;
    qsizetype end;
};

// Relies on the text having already parsed as JSON, so it tracks only depth, strings and commas.
// Newlines are counted before the string test, so a newline inside a string still counts.
std::vector<Element> Elements(const QByteArray& text) {
    std::vector<Element> elements;
    int line = 1;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    bool awaiting = false;  // at depth 1, after "[" or ",": the next value begins an element
    bool open = false;      // an element has begun and not yet ended
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\n') {
            ++line;
        }
        // Inside a string only its end matters; a backslash makes the next character plain, so an
        // escaped quote does not close it, and brackets inside strings never change the depth.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        // The first non-blank byte after an opening [ or a comma at depth 1 starts an element; for
        // [ ] the ] comes first and no element starts.
        if (awaiting && c != ']') {
            elements.push_back({line, at, at});
            awaiting = false;
            open = true;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            awaiting = depth == 1 && c == '[';
        } else if (c == ']' || c == '}') {
            // An element ends, exclusive, at the comma after it or at the ] that closes the outer
            // array: in [{…}, {…}] the first span stops at the comma and the last at the final ],
            // with any blanks before them kept.
            if (--depth == 0 && open) {
                elements.back().end = at;
                open = false;
            }
        } else if (c == ',' && depth == 1) {
            if (open) {
                elements.back().end = at;
                open = false;
            }
            awaiting = true;
        }
    }
    return elements;
}

// An element as a JSON value: an object or an array, or undefined for anything else.
QJsonValue ValueOf(const QByteArray& text, const Element& element) {
    // Views the element's bytes without copying them. A scalar element such as 5 comes back
    // undefined, which both readers refuse.
    const QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray::fromRawData(text.constData() + element.begin, element.end - element.begin));
    if (doc.isObject()) {
        return doc.object();
    }
    if (doc.isArray()) {
        return doc.array();
    }
    return QJsonValue(QJsonValue::Undefined);
}

QByteArray WithoutMark(const QByteArray& text) {
    return text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
}

QJsonDocument Parse(const QByteArray& text) {
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        const int line = LineAt(text, error.offset);
        throw ReadFailure{
            line,
            ImportText::tr("The JSON text is damaged on line %1: %2.").arg(line).arg(error.errorString())};
    }
    return doc;
}

ReadFailure Damaged(int line, const QString& what) {
    return ReadFailure{
        line, ImportText::tr("Line %1 is not an entry of this kind of file: %2.").arg(line).arg(what)};
}

// "20240108T080000Z" as seconds since the epoch. Read by hand: QDateTime's parser of a format costs
// more than the rest of the import together.
std::optional<qint64> UtcStamp(const QString& text) {
    // Only the exact 16-character form passes, with T at index 8 and Z at index 15; a non-digit
    // anywhere else gives nothing.
    if (text.size() != 16 || text[8] != u'T' || text[15] != u'Z') {
        return std::nullopt;
    }
    int parts[6] = {};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    qsizetype pos = 0;
    for (int p = 0; p < 6; ++p) {
        if (p == 3) {
            ++pos;  // the "T"
        }
        for (int d = 0; d < widths[p]; ++d, ++pos) {
            const char16_t c = text[pos].unicode();
            if (c < u'0' || c > u'9') {
                return std::nullopt;
            }
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    // Digits alone are not enough: a month of 13 or an hour of 24 is refused here.
    if (!QDate::isValid(parts[0], parts[1], parts[2]) || !QTime::isValid(parts[3], parts[4], parts[5])) {
        return std::nullopt;
    }
    constexpr qint64 kUnixEpoch = 25569LL * DateTime::SecondsPerDay;  // 1970-01-01 as this program counts
    // Subtracting the epoch's count turns the program's seconds into Unix seconds, so the epoch
    // itself gives 0.
    return DateTime::FromParts(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]).Seconds() -
           kUnixEpoch;
}

QStringList Strings(const QJsonValue& value) {
    QStringList strings;
    // A value that is not an array gives an empty list, and an element that is not a string
    // becomes an empty string.
    for (const QJsonValue& v : value.toArray()) {
        strings << v.toString();
    }
    return strings;
}

// The client and project from the entry's tags, as chosen; the tags left describe it.
struct FromTags {
    QString Client;
    std::optional<QString> Project;  // nothing when no tag names it
    QString Rest;
};

// An index chosen for both roles goes to the project, and indexes past the last tag match nothing.
// Example: tags work, acme, urgent with project 0 and client 1 give project work, client acme and
// rest urgent.
FromTags Roles(const QStringList& tags, const ImportOptions::TagRoles& roles) {
    FromTags result;
    QStringList rest;
    for (int i = 0; i < tags.size(); ++i) {
        if (roles.ProjectTag && *roles.ProjectTag == i) {
            result.Project = tags[i];
        } else if (roles.ClientTag && *roles.ClientTag == i) {
            result.Client = tags[i];
        } else {
            rest << tags[i];
        }
    }
    // Empty rather than absent, so Watson's own project field does not fill in for a chosen tag
    // that the entry lacks.
    if (roles.ProjectTag && !result.Project) {
        result.Project = QString();  // chosen, but this entry has no such tag
    }
    result.Rest = rest.join(QStringLiteral(", "));
    return result;
}

std::vector<ImportRecord> ReadTimewarrior(const QByteArray& text, const ImportOptions& options) {
    const std::vector<Element> elements = Elements(text);
    // Left unchosen, the first tag is the project and no tag names a client, so Project is always
    // set, possibly empty.
    const ImportOptions::TagRoles roles = options.Tags.value_or(ImportOptions::TagRoles{0, std::nullopt});
    ZoneClock clock(options.FileZone, options.LogZone);
    std::vector<ImportRecord> records;
    records.reserve(elements.size());
    ReadProgress progress(options, 1, static_cast<qint64>(elements.size()));
    for (const Element& element : elements) {
        progress.At(0, &element - elements.data());
        const int line = element.line;
        const QJsonValue entry = ValueOf(text, element);
        if (!entry.isObject()) {
            throw Damaged(line, ImportText::tr("an interval is an object"));
        }
        const QJsonObject interval = entry.toObject();
        ImportRecord record;
        record.Line = line;
        // A missing start or end key leaves that time empty; a key that is present but is not a
        // stamp, or not text, refuses the whole file.
        for (const char* key : {"start", "end"}) {
            const QJsonValue value = interval.value(QLatin1String(key));
            if (value.isUndefined()) {
                continue;
            }
            const auto seconds = UtcStamp(value.toString());
            if (!seconds) {
                throw ReadFailure{
                    line, ImportText::tr("Line %1 has a time in a form this program does not know: "
                                         "\"%2\".")
                              .arg(line)
                              .arg(value.isString() ? value.toString() : ImportText::tr("(not text)"))};
            }
            (std::string_view(key) == "start" ? record.On : record.Off) = clock.FromUnix(*seconds);
        }
        const FromTags tags = Roles(Strings(interval.value(QLatin1String("tags"))), roles);
        record.Client = tags.Client.trimmed();
        record.Project = tags.Project.value_or(QString()).trimmed();
        const QString annotation = interval.value(QLatin1String("annotation")).toString();
        // A non-empty annotation wins; otherwise the tags that name neither client nor project
        // describe the interval.
        record.Description = annotation.isEmpty() ? tags.Rest : annotation;
        record.Running = record.On && !record.Off;
        records.push_back(std::move(record));
    }
    return records;
}

std::optional<qint64> UnixTime(const QJsonValue& value) {
    // Only JSON numbers count, so null gives nothing; fractions are cut toward zero, 100.7
    // becoming 100.
    if (!value.isDouble()) {
        return std::nullopt;
    }
    return static_cast<qint64>(value.toDouble());
}

ImportRecord WatsonRecord(int line, std::optional<qint64> start, std::optional<qint64> stop,
                          const QString& project, const QStringList& tagList, const ImportOptions& options,
                          ZoneClock& clock) {
    ImportRecord record;
    record.Line = line;
    // Left unchosen, both roles are empty, so the given project stands and every tag goes to the
    // description.
    const FromTags tags = Roles(tagList, options.Tags.value_or(ImportOptions::TagRoles{}));
    record.Project = tags.Project.value_or(project).trimmed();
    record.Client = tags.Client.trimmed();
    record.Description = tags.Rest;
    if (start) {
        record.On = clock.FromUnix(*start);
    }
    if (stop) {
        record.Off = clock.FromUnix(*stop);
    }
    return record;
}

std::vector<ImportRecord> ReadWatsonFrames(const QByteArray& text, const ImportOptions& options) {
    const std::vector<Element> elements = Elements(text);
    ZoneClock clock(options.FileZone, options.LogZone);
    std::vector<ImportRecord> records;
    records.reserve(elements.size());
    ReadProgress progress(options, 1, static_cast<qint64>(elements.size()));
    for (const Element& element : elements) {
        progress.At(0, &element - elements.data());
        const int line = element.line;
        const QJsonValue value = ValueOf(text, element);
        const QJsonArray frame = value.toArray();
        // The tests run left to right, so a short or non-array frame fails before it is indexed;
        // toArray gives an empty array for a value that is not an array.
        if (!value.isArray() || frame.size() < 3 || !frame[2].isString() ||
            !(frame[0].isDouble() || frame[0].isNull()) || !(frame[1].isDouble() || frame[1].isNull())) {
            throw Damaged(line,
                          ImportText::tr("a frame is [start, stop, project, ...] with times in seconds"));
        }
        records.push_back(WatsonRecord(line, UnixTime(frame[0]), UnixTime(frame[1]), frame[2].toString(),
                                       Strings(frame.size() > 4 ? frame[4] : QJsonValue()), options, clock));
    }
    return records;
}

std::vector<ImportRecord> ReadWatsonState(const QByteArray& text, const QJsonObject& state,
                                          const ImportOptions& options) {
    if (state.isEmpty()) {
        return {};  // nothing is running
    }
    ZoneClock clock(options.FileZone, options.LogZone);
    // The record's line is the line of the state object's opening brace.
    const int line = LineAt(text, text.indexOf('{'));
    ImportRecord record = WatsonRecord(line, UnixTime(state.value(QLatin1String("start"))), std::nullopt,
                                       state.value(QLatin1String("project")).toString(),
                                       Strings(state.value(QLatin1String("tags"))), options, clock);
    // The state names no stop, so the record is running whenever its start is a number.
    record.Running = record.On.has_value();
    return {record};
}

}  // namespace

namespace {

ReadFailure NotA(ImportFormat format) {
    return ReadFailure{0, ImportText::tr("The file is not a %1 file.").arg(FormatName(format))};
}

// The format a JSON document's shape tells.
ImportFormat KindOf(const QJsonDocument& doc) {
    // Only the top level and the first entry are looked at. An empty object is a state with
    // nothing running; an empty array is taken as Timewarrior's and yields no records.
    if (doc.isObject()) {
        const QJsonObject state = doc.object();
        if (state.isEmpty() ||
            (state.contains(QLatin1String("project")) && state.contains(QLatin1String("start")))) {
            return ImportFormat::WatsonState;
        }
    } else {
        const QJsonArray entries = doc.array();
        if (entries.isEmpty() || entries.first().isObject()) {
            return ImportFormat::Timewarrior;
        }
        if (entries.first().isArray()) {
            return ImportFormat::WatsonFrames;
        }
    }
    throw ReadFailure{
        1, ImportText::tr("The file is JSON, but neither Timewarrior's export nor Watson's frames.")};
}

}  // namespace

bool LooksLikeJson(const QByteArray& raw) {
    const QByteArray text = WithoutMark(raw).trimmed();
    return text.startsWith('[') || text.startsWith('{');
}

std::vector<ImportRecord> Read(const QByteArray& raw, std::optional<ImportFormat> forced,
                               const ImportOptions& options, ImportFormat& format) {
    const QByteArray text = WithoutMark(raw);
    {
        // The whole text is checked first, so that a damaged file is refused before anything is
        // read; its values are dropped before the entries are read one by one.
        const QJsonDocument doc = Parse(text);
        // A forced format skips recognition, but the document's shape must still fit it.
        format = forced ? *forced : KindOf(doc);
        if (format == ImportFormat::WatsonState) {
            if (!doc.isObject()) {
                throw NotA(format);
            }
            return ReadWatsonState(text, doc.object(), options);
        }
        if (!doc.isArray()) {
            throw NotA(format);
        }
    }
    switch (format) {
        case ImportFormat::Timewarrior:
            return ReadTimewarrior(text, options);
        case ImportFormat::WatsonFrames:
            return ReadWatsonFrames(text, options);
        // Any other forced format is refused as not being of that kind.
        default:
            throw NotA(format);
    }
}

}  // namespace JsonImport
