#include "report/PageSetupValues.h"

#include <algorithm>
#include <cmath>

#include "core/NumberFormat.h"

namespace PageSetupValues {

double LeadingNumber(const QString& text) {
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) {
        ++end;
    }
    bool point = false;
    bool digits = false;
    for (; end < text.size(); ++end) {
        const QChar c = text[end];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) {
        return 0.0;
    }
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString LengthText(qint32 twips, int twipsPerUnit) {
    return FormatNumber(static_cast<float>(twips) / static_cast<float>(twipsPerUnit), u"#0.00");
}

std::optional<qint16> LengthFromText(const QString& text, int twipsPerUnit) {
    const double twips = LeadingNumber(text) * twipsPerUnit;
    if (!(twips > -0.5 && twips < LongestLength + 0.5)) {
        return std::nullopt;
    }
    const qint64 rounded = RoundHalfEven(twips);
    if (rounded < 0 || rounded > LongestLength) {
        return std::nullopt;
    }
    return static_cast<qint16>(rounded);
}

std::optional<qint16> LinesFromText(const QString& text) {
    const double lines = LeadingNumber(text);
    if (!(lines > -32768.5 && lines < 32767.5)) {
        return std::nullopt;
    }
    const qint64 rounded = RoundHalfEven(lines);
    if (rounded < -32768 || rounded > 32767) {
        return std::nullopt;
    }
    return static_cast<qint16>(rounded);
}

bool AllowedCharacter(QChar c) {
    const char16_t code = c.unicode();
    return (code >= u'0' && code <= u'9') || code == 8 || code == u'#' || code == u'$' || code == u'%' ||
           code == u'\'' || code == u'-' || code == u'.' || code == u'n';
}

namespace {

qint32 At(const Values& values, Field field) {
    return values[static_cast<std::size_t>(field)];
}

// The lines below the heading of a page with these margins, a project's line among them.
qint32 LinesBelowHeading(const ReportRoom& room, qint32 top, qint32 bottom) {
    const double usable = static_cast<double>(room.PageHeight) - top - bottom;
    const qint64 lines = static_cast<qint64>(std::floor(usable / room.LineHeight));
    return static_cast<qint32>(std::clamp<qint64>(lines - HeadingLines, -LongestLength, LongestLength));
}

// The range of one value given the top, bottom, left and right margins, the time column and the
// lines in `given`.
Range RangeGiven(Field field, const Values& given, const ReportRoom& room) {
    const qint32 lineHeight = room.LineHeight;
    const qint32 charWidth = room.CharWidth;
    const qint32 lines = std::max<qint32>(1, At(given, Field::Lines));
    // An entry's description, its project's line and the heading.
    const qint32 pageDepth = (HeadingLines + 1 + lines) * lineHeight;
    // Right of the time column: the dates, and six characters for the elapsed time.
    const qint32 datesRoom = 6 * charWidth + room.DatesWidth;
    Range range{0, LongestLength};
    switch (field) {
        case Field::Top:
            range.Most = room.PageHeight - At(given, Field::Bottom) - pageDepth;
            break;
        case Field::Bottom:
            range.Most = room.PageHeight - At(given, Field::Top) - pageDepth;
            break;
        case Field::Left:
            range.Most = At(given, Field::Column) - 2 * charWidth - 1;
            break;
        case Field::Right:
            range.Most = room.PageWidth - datesRoom - At(given, Field::Column);
            break;
        case Field::Column:
            range.Least = At(given, Field::Left) + 2 * charWidth + 1;
            range.Most = room.PageWidth - datesRoom - At(given, Field::Right);
            break;
        case Field::Lines:
            range.Least = 1;
            range.Most = LinesBelowHeading(room, At(given, Field::Top), At(given, Field::Bottom)) - 1;
            break;
    }
    range.Most = std::min(range.Most, field == Field::Lines ? MostLines : LongestLength);
    return range;
}

// The values after `field` put aside: those that leave it the most room.
Values PutAsideAfter(Field field, Values values, const ReportRoom& room) {
    constexpr Field order[] = {Field::Top,   Field::Bottom, Field::Left,
                               Field::Right, Field::Column, Field::Lines};
    for (const Field later : order) {
        if (static_cast<int>(later) <= static_cast<int>(field)) {
            continue;
        }
        qint32& value = values[static_cast<std::size_t>(later)];
        switch (later) {
            case Field::Bottom:
                value = 0;
                break;
            case Field::Right:
                value = 0;
                break;
            case Field::Column:
                // Left of the right margin's room, or right of the left margin's, as suits `field`.
                value = field == Field::Left ? room.PageWidth - 6 * room.CharWidth - room.DatesWidth
                                             : At(values, Field::Left) + 2 * room.CharWidth + 1;
                break;
            case Field::Lines:
                value = 1;
                break;
            default:
                break;
        }
    }
    return values;
}

}  // namespace

std::optional<std::pair<Field, Range>> FirstUnusable(const Values& values, const ReportRoom& room,
                                                     const Typed& typed) {
    if (room.LineHeight <= 0 || room.CharWidth <= 0) {
        return std::nullopt;
    }
    constexpr Field order[] = {Field::Top,   Field::Bottom, Field::Left,
                               Field::Right, Field::Column, Field::Lines};
    // A value out of a range it could take with the others as they are is at fault, one typed
    // before one only shown.
    for (const bool wasTyped : {true, false}) {
        for (const Field field : order) {
            if (typed[static_cast<std::size_t>(field)] != wasTyped) {
                continue;
            }
            const Range range = RangeGiven(field, values, room);
            if (!range.Empty() && !range.Holds(At(values, field))) {
                return std::pair{field, range};
            }
        }
    }
    // Else the first value out of the range the values before it leave.
    for (const Field field : order) {
        const Range range = RangeGiven(field, PutAsideAfter(field, values, room), room);
        // An empty range: the sheet holds no report in this font, across or down, whatever the values.
        if (!range.Empty() && !range.Holds(At(values, field))) {
            return std::pair{field, range};
        }
    }
    return std::nullopt;
}

QString LeastText(qint32 twips, int twipsPerUnit) {
    if (twips <= 0) {
        return QStringLiteral("0");
    }
    // Up to the next hundredth, so that the text typed back is inside the range.
    const double hundredths = std::ceil(static_cast<double>(twips) * 100.0 / twipsPerUnit - 1e-9);
    return FormatNumber(hundredths / 100.0, u"#0.00");
}

QString MostText(qint32 twips, int twipsPerUnit) {
    const double hundredths = std::floor(static_cast<double>(twips) * 100.0 / twipsPerUnit + 1e-9);
    return FormatNumber(hundredths / 100.0, u"#0.00");
}

}  // namespace PageSetupValues
